/*
 * Routes each message to one replaceable sink function; standard error serves until a sink is
 * installed, and again after a null one.
 */
#include "editor/model/user_message.h"

#include <cstdio>

namespace voxtrel::editor {
namespace {

void ToStandardError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

MessageSink sink = &ToStandardError;

}  // namespace

void Notify(const std::string& text) { sink(text); }

void SetMessageSink(MessageSink new_sink) { sink = new_sink ? new_sink : &ToStandardError; }

}  // namespace voxtrel::editor
