#pragma once
// The ray tests' fixture: EnemyFixture on Level_Rays.json (tests/fixtures/enemies/README.md
// says what it holds), with frame steps that run the shooter before the ray, as their
// component types order them, and rebuild the ray's matrix as the late pass does.
#include <string>

#include "EnemyFixture.h"
#include "core/MathHelpers.h"
#include "enemies/C_Ray.h"
#include "enemies/C_RayShooter.h"
#include "physics/CollisionManager.h"

class RayFixture : public EnemyFixture
{
protected:
    RayFixture() { levelFile = "Level_Rays.json"; }

    void SetUp() override
    {
        EnemyFixture::SetUp();
        ray = Index("Ray");
        shooter = Index("RayShooter");
    }

    C_Ray& R(int object = -1) { return *Get<C_Ray>(object < 0 ? ray : object); }
    C_RayShooter& S() { return *Get<C_RayShooter>(shooter); }
    C_Transform& T(int object = -1) { return *Get<C_Transform>(object < 0 ? ray : object); }

    // One frame of the ray (and of the shooter of its group, if any): forces cleared, the
    // shooter's and the ray's updates, the ray's matrix rebuilt.
    void Step(float dt = FRAME, int object = -1)
    {
        const int who = object < 0 ? ray : object;
        Get<C_RigidBody>(who)->force = Vec3();
        if (C_RayShooter* gun = Get<C_RayShooter>(R(who).shooterObject)) gun->Update(dt);
        R(who).Update(dt);
        T(who).UpdateMatrix();
    }

    // The ray at position facing along heading, awake or not, with the collision maps
    // filed again so that queries see every collider where it now is.
    void PlaceRay(const Vec3& position, const Vec3& heading, bool awake, int object = -1)
    {
        const int who = object < 0 ? ray : object;
        Place(who, position);
        T(who).rotation = DirectionToEuler(heading);
        T(who).UpdateMatrix();
        R(who).awake_ = awake;
        engine.app->collisionManager->Update();
    }

    void SetShipActive(bool active) { Object(Index("Character")).active = active; }

    int ray = -1;
    int shooter = -1;
};
