// ClearWorld lives apart from the rest of the world set-up: it is the one
// world operation that reaches into the entity and texture registries.

#include "engine/render/global.h"

#include "engine/collision/pick.h"
#include "engine/collision/pick_list.h"
#include "engine/material/texture.h"
#include "engine/render/debug_overlay.h"
#include "engine/scene/entity.h"

namespace voxtrel {
namespace {

// Frees from the front until the list is empty: freeing an entity takes its
// children out of the list too, so no iterator into it would stay valid.
void FreeAllEntities() {
    while (const TEntity::Ptr entity = TEntity::entity_list.First()) {
        entity->FreeEntity();
        // An entry that freeing did not remove would hold the loop forever.
        TEntity::entity_list.Remove(entity.get());
    }
}

// Freeing a texture takes it out of the cache, which is the front entry.
void FreeAllTextures() {
    while (const std::shared_ptr<TTexture> texture = TTexture::tex_list.First()) {
        texture->FreeTexture();
        // An entry that freeing did not remove would hold the loop forever.
        if (TTexture::tex_list.First() == texture) TTexture::tex_list.RemoveLink(TTexture::tex_list.begin());
    }
}

}  // namespace

int TvoxtrelGlobal::ClearWorld(int entities, int /*brushes*/, int textures) {
    if (entities != 0) {
        FreeAllEntities();
        PickList::ent_list.Clear();
        // The other pick results keep their values.
        TPick::picked_ent = nullptr;
        TPick::picked_surface = nullptr;
        // The overlay's sphere and surface copy went with the rest; left
        // in its hands they would never be listed, and so never drawn, again.
        TDebug::ForgetOverlayEntities();
    }
    if (textures != 0) FreeAllTextures();
    return 0;
}

}  // namespace voxtrel
