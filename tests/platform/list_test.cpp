// The ordered list's lookups by number stay right through every kind of edit:
// the list keeps what it learnt of its positions across the edits whose place
// it can tell, and a wrong guess there would hand out the wrong entry.
#include "platform/list.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace voxtrel {
namespace {

using IntList = List<int>;

// The list and the values it should hold, in order.
struct Checked {
    // The list under test; it has to agree with model after every edit.
    IntList list;
    std::vector<int> model;
    // Kept in parallel with model, so links[i] is the handle of model[i]; Insert and Erase change
    // all three together.
    std::vector<IntList::Link> links;  // model order

    // A failed ASSERT here returns only from this helper, which is why the random test wraps each
    // call in ASSERT_NO_FATAL_FAILURE.
    void ExpectAt(size_t i) const {
        const auto got = list.ValueAt(static_cast<int>(i));
        ASSERT_TRUE(got) << "position " << i;
        ASSERT_EQ(*got, model[i]) << "position " << i;
    }
    void ExpectAll() const {
        ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
        for (size_t i = 0; i < model.size(); ++i) ExpectAt(i);
        // Both neighbours of the valid range, position n and position -1, must give nothing.
        EXPECT_FALSE(list.ValueAt(static_cast<int>(model.size())));
        EXPECT_FALSE(list.ValueAt(-1));
    }
    void ExpectAllBackwards() const {
        // i-- > 0 counts from n-1 down to 0 without the unsigned index wrapping, and on an empty
        // model the body never runs.
        for (size_t i = model.size(); i-- > 0;) ExpectAt(i);
    }

    void Insert(size_t at, int value) {
        const auto p = std::make_shared<int>(value);
        IntList::Link link;
        // At the two ends there may be no link to insert before (links[size] does not exist), so
        // the ends use AddLast and AddFirst. In the middle, with model {0,1,2}, Insert(1, 9) goes
        // before links[1] and gives {0,9,1,2}.
        if (at == model.size()) link = list.AddLast(p);
        else if (at == 0) link = list.AddFirst(p);
        else link = list.InsertBefore(links[at], p);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), value);
        links.insert(links.begin() + static_cast<std::ptrdiff_t>(at), link);
    }
    void Erase(size_t at) {
        list.RemoveLink(links[at]);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

Checked Filled(int n) {
    Checked c;
    // The values are 0 to n-1, so until an edit model[i] == i.
    for (int i = 0; i < n; ++i) c.Insert(c.model.size(), i);
    return c;
}

TEST(ListTest, LoopsThatEditAsTheyWalk) {
    {
        SCOPED_TRACE("appending while walking");
        Checked c = Filled(40);
        // The bound is 200, not the starting 40, so later lookups reach entries appended in
        // earlier rounds; position 40 holds 1000.
        for (size_t i = 0; i < 200; ++i) {
            c.ExpectAt(i);
            c.Insert(c.model.size(), 1000 + static_cast<int>(i));
        }
        c.ExpectAll();
    }
    {
        SCOPED_TRACE("removing every other entry, walking forwards");
        Checked c = Filled(100);
        // Erase(i) followed by ++i skips the entry that slid into position i, so half go; from 100
        // entries, 1, 3, …, 99 remain.
        for (size_t i = 0; i < c.model.size(); ++i) {
            c.ExpectAt(i);
            c.Erase(i);
        }
        c.ExpectAll();
    }
    {
        SCOPED_TRACE("removing every third entry, walking backwards");
        Checked c = Filled(100);
        // Erasing at i shifts only entries already visited, so the lower positions still ahead
        // keep their values.
        for (size_t i = c.model.size(); i-- > 0;) {
            c.ExpectAt(i);
            if (i % 3 == 0) c.Erase(i);
        }
        c.ExpectAll();
    }
    {
        SCOPED_TRACE("taking the first or the last until empty");
        Checked c = Filled(100);
        c.ExpectAll();
        while (!c.model.empty()) {
            c.ExpectAt(0);
            c.ExpectAt(c.model.size() - 1);
            // An odd size takes the front and an even size the back; starting at 100, the first
            // removal is the last entry, and from then on the ends alternate.
            c.Erase(c.model.size() % 2 ? 0 : c.model.size() - 1);
            if (!c.model.empty()) c.ExpectAt(c.model.size() / 2);
        }
        c.ExpectAll();
    }
    {
        SCOPED_TRACE("replacing the last entry of a list walked to its end");
        Checked c = Filled(60);
        IntList elsewhere;  // takes the memory the removed entry leaves
        for (int i = 0; i < 20; ++i) {
            c.ExpectAll();
            // Each round has just walked to the end, so the entry removed here is the last one
            // looked up before it goes.
            c.Erase(c.model.size() - 1);
            elsewhere.AddLast(std::make_shared<int>(-1));
            c.Insert(c.model.size(), 100 + i);
        }
        c.ExpectAll();
    }
    {
        SCOPED_TRACE("inserting at the front of a list already walked");
        Checked c = Filled(60);
        c.ExpectAll();
        for (int i = 0; i < 60; ++i) {
            c.Erase(0);  // leaves room before the first known position
            // Two inserts after one removal grow the list by one each round, from 60 to 120.
            c.Insert(0, -i);
            c.Insert(0, -100 - i);
            c.ExpectAt(static_cast<size_t>(i));
        }
        c.ExpectAll();
    }
}

// Random edits anywhere, each followed by lookups near the one before, near
// the back and anywhere; every few edits a whole walk in each direction.
TEST(ListTest, RandomEditsAgainstAPlainArray) {
    // A fixed seed makes every run make the same edits, so a reported step number can be replayed.
    std::mt19937 random(12345);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    Checked c = Filled(200);
    size_t last_looked = 0;
    for (int step = 0; step < 20000; ++step) {
        const size_t size = c.model.size();
        const size_t op = below(10);
        // This is true with chance (400 - size) / 400: one half at 200 entries, more below and
        // less above. On an empty list it is always true, so the erase branches never see size 0.
        if (below(400) >= size) {  // keeps the list near 200 entries
            // op 0–4 inserts anywhere, 5–7 at the front and 8–9 at the back.
            c.Insert(op < 5 ? below(size + 1) : op < 8 ? 0 : size, step);
        } else if (op < 4) {
            // The last lookup may now lie past the end after a shrink, so the index is clamped to
            // the last entry.
            c.Erase(std::min(last_looked, size - 1));
        } else if (op < 7) {
            c.Erase(op % 2 ? 0 : size - 1);
        } else {
            c.Erase(below(size));
        }
        if (c.model.empty()) continue;
        const size_t n = c.model.size();
        // This gives a window of about 20 either side of the last lookup, kept off both ends. From
        // 100 it spans 80 to 119; from 5 it becomes 5 + r - 5, so 0 to 39. The subtraction cannot
        // wrap because min(last_looked, 20) never exceeds last_looked.
        const size_t near_last = std::min(n - 1, last_looked + below(40) - std::min(last_looked, size_t{20}));
        // The second lookup lands among the last 20 entries, or anywhere when there are fewer.
        for (size_t at : {near_last, n - 1 - below(std::min(n, size_t{20})), below(n)}) {
            ASSERT_NO_FATAL_FAILURE(c.ExpectAt(at)) << "after step " << step;
            last_looked = at;
        }
        if (step % 50 == 0) {
            ASSERT_NO_FATAL_FAILURE(c.ExpectAll());
            ASSERT_NO_FATAL_FAILURE(c.ExpectAllBackwards());
        }
    }
    c.ExpectAll();
}

TEST(ListTest, RemovalByValueClearingAndCopies) {
    Checked c = Filled(30);
    c.ExpectAll();
    const auto tenth = c.list.ValueAt(10);
    // Remove finds the entry by pointer, not through a link, so model and links are trimmed by
    // hand below.
    ASSERT_TRUE(c.list.Remove(tenth.get()));
    c.model.erase(c.model.begin() + 10);
    c.links.erase(c.links.begin() + 10);
    c.ExpectAll();
    // The pointer now belongs to no entry in the list, so a second removal finds nothing.
    EXPECT_FALSE(c.list.Remove(tenth.get()));

    // The copy has to stay as it is when the original changes: 29 entries, 0 to 29 without 10.
    IntList copy = c.list;
    c.Erase(0);
    ASSERT_EQ(copy.Count(), 29);
    EXPECT_EQ(*copy.ValueAt(0), 0);
    EXPECT_EQ(*copy.ValueAt(28), 29);

    // Clear goes around the helpers, so model is not checked after this point.
    c.list.Clear();
    EXPECT_FALSE(c.list.ValueAt(0));
    c.list.AddLast(std::make_shared<int>(7));
    EXPECT_EQ(*c.list.ValueAt(0), 7);
}

}  // namespace
}  // namespace voxtrel
