#pragma once
// The character's three animation sets.
//
// "Loiter": standing for four seconds: breathing, a shift of weight from one
// leg to the other and back, a glance around, arms hanging loose; the feet
// never move.
// "Walk": one gait cycle, the left heel strikes at t = 0 and the right heel at
// half the period.
// "Jog": four gait cycles, the right heel strikes at t = 0, then the feet
// alternate every eighth of the set (a flight phase between the steps).
//
// The body moves in place: the program moves the whole character at the
// ground speed, so during stance the foot slides backwards at exactly that
// speed and stays still on the ground of the world. The legs follow planned
// foot paths through a two-bone IK (thigh, shin) with the knee towards the
// front, which plants the feet exactly: the heel (the foot bone's origin) is
// at height 0 at every footfall, and heel, sole and ball roll over the ground
// without sliding.
//
// Ground speed in mesh units: the program scales the mesh by
// 1 / (7 R), R the bind pose's bounding radius (BoundingRadius), and moves
// 1/5.7 world units a second walking and 1/2.3 jogging; so the stance foot
// moves back at 7 R / 5.7 and 7 R / 2.3 mesh units a second.

#include <string>
#include <vector>

#include "character_rig.h"

namespace astar::media {

constexpr int kTicksPerSecond = 4800;

// One animation set: keys of every bone at regular times from 0 to the
// period (the last key repeats the first, so the set loops seamlessly).
struct Clip {
    std::string name;
    double period = 0;     // seconds
    int keyTicks = 0;      // ticks between keys
    std::vector<Pose> keys;
    int PeriodTicks() const { return static_cast<int>(keys.size() - 1) * keyTicks; }
};

// What a foot does over one gait cycle.
struct GaitSpec {
    double groundSpeed;      // mesh units a second the stance foot slides back
    double cycle;            // seconds of one gait cycle (two steps)
    int cycles;              // gait cycles in the set
    double leftStrike;       // cycle fraction of the left heel strike (the right's is half a cycle later)
    double duty;             // share of the cycle a foot is on the ground
    double flatAt;           // cycle fraction after heel strike when the sole is flat
    double heelOffAt;        // cycle fraction after heel strike when the heel lifts
    double strikePitch;      // foot pitch at heel strike (toes up), radians
    double toeOffPitch;      // foot pitch at toe off (negative: heel up), radians
    double landingSpeed;     // downward speed of the heel as it strikes, mesh units a second
    double strikeMatch;      // share of the ground speed the swinging heel moves back with as it lands
    double midStanceAnkle;   // ankle ahead of the hips at mid-stance, metres
    double footX;            // feet apart by twice this
    double toeOut;           // feet turned out, radians
    double swingLift;        // extra lift of the swinging foot, metres
    double swingLiftShape;   // < 1 lifts early in the swing (a heel kick)
    double hipHeight;        // mean height of the hips' origin
    double bob;              // half the up and down of the hips
    double bobLowAt;         // cycle fraction after a heel strike where the hips are lowest
    double sway;             // side shift of the hips over the stance foot
    double pelvisYaw;        // turn of the pelvis with the stride, radians
    double pelvisRoll;       // drop of the hip on the swinging side, radians
    double chestCounter;     // share of the pelvis turn the chest turns against it
    double lean;             // forward lean of the trunk, radians
    double armSwing;         // shoulder swing amplitude, radians
    double armBack;          // shoulder swing centre (negative: behind), radians
    double armOut;           // extra arm spread, radians
    double armLag;           // cycle fraction the arms lag the legs
    double elbow;            // mean elbow bend, radians
    double elbowSwing;       // elbow bend added at the front of the swing, radians
};

GaitSpec WalkGait(double boundingRadius);
GaitSpec JogGait(double boundingRadius);

// Where the foot is at time t of the set: the heel (foot bone origin) in the
// authoring frame, the foot's rotation and the toe's bend.
struct FootPlan {
    Vec3 heel;
    Quat rotation;
    double toeBend = 0;  // toe joint, positive lifts the toes relative to the foot
    bool stance = false;
};
FootPlan PlanFoot(const GaitSpec& gait, Side side, double t);

// Counts of IK targets out of reach (the leg would have to stretch).
struct IkReport {
    int solves = 0;
    int outOfReach = 0;
    double mostStretch = 0;  // largest hip-to-ankle distance / leg length
};

Pose GaitPose(const GaitSpec& gait, double t, IkReport* report = nullptr);

constexpr double kLoiterPeriod = 4.0;
Pose LoiterPose(double t, IkReport* report = nullptr);

// The three sets, keyed from the functions above. R is the bind pose's
// bounding radius, which fixes the ground speeds.
std::vector<Clip> MakeClips(double boundingRadius);

// Time of a clip in seconds to the nearest tick, as keys are written.
double TicksToSeconds(int ticks);

}  // namespace astar::media
