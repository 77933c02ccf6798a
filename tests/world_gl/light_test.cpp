/*
 * Tests TLight on a live GL context. Each light created claims one of eight GL light slots, and
 * Update copies its type, colour, range, cone and placement into that GL light. The no_lights
 * count and light_list track the slots, so freeing, hiding and copying lights are checked for
 * which GL lights end up on or off and which values they keep. ClearWorld is checked for freeing
 * every entity and light, clearing the picked entity, and keeping or freeing textures.
 */
#include "engine/scene/light.h"

#include <GL/glew.h>

#include <array>
#include <vector>

#include "engine/api/voxtrel.h"
#include "engine/collision/pick.h"
#include "engine/material/texture.h"
#include "engine/scene/camera.h"
#include "engine/render/global.h"
#include "engine/scene/pivot.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

// The engine set up on the fixture's window, the view at the identity.
class LightTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The view is set to the identity because GL transforms a light position by the current
        // model-view matrix, so positions read back equal the light's world position.
        TvoxtrelGlobal::GraphicsInit();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static float LightValue(GLenum light, GLenum name) {
        GLfloat value[4] = {};
        glGetLightfv(light, name, value);
        return value[0];
    }
    static std::array<float, 4> LightVector(GLenum light, GLenum name) {
        std::array<float, 4> value = {};
        glGetLightfv(light, name, value.data());
        return value;
    }
    // One render pass's light step.
    static void UpdateLights() {
        // Lights are updated in list order from a snapshot, so a later light on the same GL slot
        // overrides an earlier one.
        for (const auto& light : TLight::light_list.Snapshot()) light->Update();
    }
};

TEST_F(LightTest, EightLightsTakeTheEightGLLightsAndANinthIsRefused) {
    std::vector<LightPtr> lights;
    for (int i = 0; i < 8; ++i) {
        lights.push_back(TLight::CreateLight(1));
        ASSERT_NE(lights.back(), nullptr) << i;
        // Each new light switches on GL_LIGHT0 + i as soon as it is created, before any Update.
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << i;
        EXPECT_EQ(lights.back()->EntityClass(), "Light");
    }
    EXPECT_EQ(TLight::no_lights, 8);
    const int entities = TEntity::entity_list.Count();
    // A ninth request returns null and leaves the count, the light list and the entity list
    // unchanged.
    EXPECT_EQ(CreateLight(2), nullptr);
    EXPECT_EQ(TLight::no_lights, 8);
    EXPECT_EQ(TLight::light_list.Count(), 8);
    EXPECT_EQ(TEntity::entity_list.Count(), entities);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Freeing one gives back the highest slot.
    lights[2]->FreeEntity();
    // GL_LIGHT2 stays on while GL_LIGHT7 goes off, the count drops to 7, and the next light turns
    // GL_LIGHT7 back on.
    EXPECT_FALSE(glIsEnabled(GL_LIGHT7));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(TLight::no_lights, 7);
    EXPECT_NE(TLight::CreateLight(1), nullptr);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
}

TEST_F(LightTest, PointLightAttenuatesByItsRange) {
    const auto light = TLight::CreateLight(2);
    // Type 2 is a point light with a linear attenuation of 1 / range, so a range of 10 gives 0.1
    // with no constant term.
    light->LightRange(10);
    light->PositionEntity(1, 2, 3);
    UpdateLights();
    EXPECT_EQ(LightValue(GL_LIGHT0, GL_CONSTANT_ATTENUATION), 0.0f);
    EXPECT_FLOAT_EQ(LightValue(GL_LIGHT0, GL_LINEAR_ATTENUATION), 0.1f);
    // Placed at the entity, z negated for GL.
    EXPECT_EQ(LightVector(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{1, 2, -3, 1}));
    // The specular colour is white with alpha 1.
    EXPECT_EQ(LightVector(GL_LIGHT0, GL_SPECULAR), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(LightTest, SpotLightCone) {
    const auto light = TLight::CreateLight(3);
    // Type 3 is a spot light. Its inner angle is stored halved, 10 / 2 = 5, and its cut-off is
    // half the outer angle, 60 / 2 = 30.
    light->LightConeAngles(10, 60);
    EXPECT_EQ(light->inner_ang, 5.0f);
    UpdateLights();
    EXPECT_EQ(LightValue(GL_LIGHT0, GL_SPOT_CUTOFF), 30.0f);
    // The spot exponent is 10 and the direction is -z, the entity's forward once z is negated for
    // GL.
    EXPECT_EQ(LightValue(GL_LIGHT0, GL_SPOT_EXPONENT), 10.0f);
    EXPECT_EQ(LightValue(GL_LIGHT0, GL_CONSTANT_ATTENUATION), 0.0f);
    const auto direction = LightVector(GL_LIGHT0, GL_SPOT_DIRECTION);
    EXPECT_EQ(direction[2], -1.0f);
    // Without LightRange the linear term is 0.001, which is the 1 / range rule at a range of 1000.
    EXPECT_FLOAT_EQ(LightValue(GL_LIGHT0, GL_LINEAR_ATTENUATION), 0.001f);
}

TEST_F(LightTest, DirectionalLightShinesAlongItsForwardAxis) {
    const auto light = TLight::CreateLight(1);
    // Colour channels are divided by 255, so 127.5 gives 0.5.
    light->LightColor(255, 127.5f, 0);
    light->RotateEntity(0, 90, 0);  // forward turns towards -x
    UpdateLights();
    // GL's direction of a directional light points back at the light.
    const auto position = LightVector(GL_LIGHT0, GL_POSITION);
    EXPECT_NEAR(position[0], 1.0f, 1e-6);
    EXPECT_NEAR(position[2], 0.0f, 1e-6);
    // A w of 0 marks a directional light, and (1, 0, 0) points opposite the -x forward.
    EXPECT_EQ(position[3], 0.0f);
    EXPECT_EQ(LightValue(GL_LIGHT0, GL_CONSTANT_ATTENUATION), 1.0f);  // untouched for directional
    // A cut-off of 180 leaves the light without a spot cone.
    EXPECT_EQ(LightValue(GL_LIGHT0, GL_SPOT_CUTOFF), 180.0f);
    const auto diffuse = LightVector(GL_LIGHT0, GL_DIFFUSE);
    EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(diffuse[1], 0.5f);
    EXPECT_EQ(diffuse[2], 0.0f);
}

TEST_F(LightTest, HiddenLightsSwitchTheirGLLightOff) {
    const auto parent = TPivot::CreatePivot();
    const auto light = TLight::CreateLight(1, parent);
    // Hiding the parent hides the light with it, so the GL light is off after the next Update and
    // back on after ShowEntity.
    parent->HideEntity();
    UpdateLights();
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    parent->ShowEntity();
    UpdateLights();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(LightTest, FreeingTheFirstOfTwoMovesTheSecondToLightZero) {
    const auto first = TLight::CreateLight(3);
    const auto second = TLight::CreateLight(1);
    second->LightColor(0, 255, 0);
    UpdateLights();
    // Freeing the first light switches off the top slot, GL_LIGHT1, and leaves one light in the
    // list.
    first->FreeEntity();
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(TLight::light_list.Count(), 1);
    // After the next Update, the remaining light drives GL_LIGHT0 with its green colour.
    UpdateLights();
    EXPECT_EQ(LightVector(GL_LIGHT0, GL_DIFFUSE), (std::array<float, 4>{0, 1, 0, 1}));
    // What the first light's creation set stays with GL_LIGHT0.
    EXPECT_EQ(LightValue(GL_LIGHT0, GL_SPOT_EXPONENT), 10.0f);
    first->FreeEntity();  // twice: nothing more
    // A second free of the same light changes nothing, so the count stays at 1.
    EXPECT_EQ(TLight::no_lights, 1);
}

TEST_F(LightTest, ACopyIsLitLastOnTheSameGLLightAndNeverCounts) {
    const auto light = TLight::CreateLight(2);
    light->LightColor(255, 0, 0);
    const auto copy = std::dynamic_pointer_cast<TLight>(light->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    // The copy keeps its source's type and colour.
    EXPECT_EQ(copy->light_type, 2);
    EXPECT_EQ(copy->red, 1.0f);
    copy->LightColor(0, 0, 255);
    // The copy joins light_list but does not raise no_lights, and because it is updated later, its
    // blue overwrites the source's red on the shared GL_LIGHT0.
    EXPECT_EQ(TLight::no_lights, 1);
    EXPECT_EQ(TLight::light_list.Count(), 2);
    UpdateLights();
    EXPECT_EQ(LightVector(GL_LIGHT0, GL_DIFFUSE), (std::array<float, 4>{0, 0, 1, 1}));

    // Freeing the copy gives back no slot: CreateLight still stops at eight.
    for (int i = 1; i < 8; ++i) ASSERT_NE(TLight::CreateLight(1), nullptr);
    // Freeing the copy does not lower the count, so all eight slots stay on and a further light is
    // refused.
    copy->FreeEntity();
    EXPECT_EQ(TLight::no_lights, 8);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
    EXPECT_EQ(TLight::CreateLight(1), nullptr);
}

TEST_F(LightTest, ClearWorldFreesEntitiesAndKeepsOrFreesTextures) {
    const auto parent = TPivot::CreatePivot();
    TPivot::CreatePivot(parent);
    TCamera::CreateCamera(parent);
    TLight::CreateLight(1);
    TLight::CreateLight(2, parent);
    // The missing file adds no texture, so the only entry in the list is the one from
    // CreateTexture.
    LoadTexture("no such file.png");
    CreateTexture(4, 4);
    ASSERT_EQ(TTexture::tex_list.Count(), 1);
    // A picked entity and position are set to show what ClearWorld resets.
    TPick::picked_ent = parent;
    TPick::picked_x = 4;

    // With a third argument of 0, all entities and lights are freed, the GL light is switched off
    // and the picked entity is cleared, while picked_x and the texture list are kept.
    EXPECT_EQ(ClearWorld(1, 1, 0), 0);
    EXPECT_EQ(TPick::picked_ent, nullptr);
    EXPECT_EQ(TPick::picked_x, 4.0f);
    EXPECT_TRUE(TEntity::entity_list.IsEmpty());
    EXPECT_TRUE(TLight::light_list.IsEmpty());
    EXPECT_EQ(TLight::no_lights, 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(TTexture::tex_list.Count(), 1);
    EXPECT_TRUE(parent->IsFreed());

    // A third argument of 1 frees the textures, and with the other two at 0 the call still returns
    // 0.
    EXPECT_EQ(ClearWorld(0, 0, 1), 0);
    EXPECT_TRUE(TTexture::tex_list.IsEmpty());
    EXPECT_EQ(ClearWorld(1, 1, 1), 0);  // an empty world
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace voxtrel::test
