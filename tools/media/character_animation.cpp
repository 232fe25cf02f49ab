#include "character_animation.h"

#include <algorithm>

namespace astar::media {

namespace {

using A = Anatomy;

double Wrap01(double x) { return x - std::floor(x); }

double Hermite(double p0, double p1, double m0, double m1, double u) {
    const double u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 + (u3 - u2) * m1;
}

// ------------------------------------------------------------- foot paths

double StanceTime(const GaitSpec& g) { return g.duty * g.cycle; }

// Heel fore-and-aft position (ahead of the hips, metres) at the heel strike.
double StrikeAhead(const GaitSpec& g) {
    return g.midStanceAnkle - A::kHeelBehindAnkle + g.groundSpeed * StanceTime(g) * 0.5;
}

Quat FootYaw(const GaitSpec& g, Side side) { return YawLeft(-SideSign(side) * g.toeOut); }

// The stance: heel rocker (turning about the heel), flat foot, then the
// ball rocker (turning about the toe joint while the toes lie flat). The
// point that touches the ground moves back at the ground speed throughout.
FootPlan StanceFoot(const GaitSpec& g, Side side, double tau) {
    const double flatAt = g.flatAt * g.cycle, heelOffAt = g.heelOffAt * g.cycle;
    const double stance = StanceTime(g);
    const double ahead = StrikeAhead(g) - g.groundSpeed * tau;
    const Vec3 groundHeel{SideSign(side) * g.footX, -ahead, 0};
    const Quat yaw = FootYaw(g, side);
    FootPlan plan;
    plan.stance = true;
    if (tau < flatAt) {
        const double pitch = g.strikePitch * (1 - Smoothstep(0, flatAt, tau));
        plan.heel = groundHeel;
        plan.rotation = yaw * PitchForward(pitch);
    } else if (tau < heelOffAt) {
        plan.heel = groundHeel;
        plan.rotation = yaw;
    } else {
        const double u = Clamp((tau - heelOffAt) / (stance - heelOffAt), 0, 1);
        const double pitch = g.toeOffPitch * u * u;
        const Vec3 toeJoint = groundHeel + Rotate(yaw, ToeJointInFoot());
        plan.rotation = yaw * PitchForward(pitch);
        plan.heel = toeJoint - Rotate(plan.rotation, ToeJointInFoot());
        plan.toeBend = -pitch;
    }
    return plan;
}

double PitchOf(const FootPlan& plan, const GaitSpec& g, Side side) {
    // The pitch is the turn left after taking the yaw out.
    const Quat pitchOnly = Conjugate(FootYaw(g, side)) * plan.rotation;
    const Vec3 toes = Rotate(pitchOnly, kForward);
    return std::atan2(toes.z, -toes.y);
}

// The swing: the heel travels from toe off to the next strike on a smooth
// path that leaves and meets the stance with its velocity, lifted in between.
FootPlan SwingFoot(const GaitSpec& g, Side side, double tau) {
    const double stance = StanceTime(g);
    const double swing = g.cycle - stance;
    const double u = (tau - stance) / swing;
    constexpr double kDt = 1e-4;
    const FootPlan off = StanceFoot(g, side, stance);
    const FootPlan before = StanceFoot(g, side, stance - kDt);
    const Vec3 offVelocity = (off.heel - before.heel) * (1 / kDt);
    const FootPlan strike = StanceFoot(g, side, 0);
    const Vec3 strikeVelocity{0, g.groundSpeed * g.strikeMatch, -g.landingSpeed};
    FootPlan plan;
    plan.heel = {Hermite(off.heel.x, strike.heel.x, offVelocity.x * swing, strikeVelocity.x * swing, u),
                 Hermite(off.heel.y, strike.heel.y, offVelocity.y * swing, strikeVelocity.y * swing, u),
                 Hermite(off.heel.z, strike.heel.z, offVelocity.z * swing, strikeVelocity.z * swing, u)};
    const double lift = std::sin(kPi * std::pow(u, g.swingLiftShape));
    plan.heel.z += g.swingLift * lift * lift;
    const double offPitch = PitchOf(off, g, side);
    const double beforePitch = PitchOf(before, g, side);
    const double pitchRate = (offPitch - beforePitch) / kDt;
    const double pitch = Hermite(offPitch, g.strikePitch, 0.5 * pitchRate * swing, 0, u);
    plan.rotation = FootYaw(g, side) * PitchForward(pitch);
    plan.toeBend = off.toeBend * (1 - Smoothstep(0, 0.35, u));
    return plan;
}

double StrikeOf(const GaitSpec& g, Side side) {
    return side == Side::kLeft ? g.leftStrike : Wrap01(g.leftStrike + 0.5);
}

// --------------------------------------------------------------- two-bone IK

struct LegBones {
    int thigh, shin, foot, toe;
};
LegBones LegOf(Side side) {
    return side == Side::kLeft ? LegBones{kLeftThigh, kLeftShin, kLeftFoot, kLeftToe}
                               : LegBones{kRightThigh, kRightShin, kRightFoot, kRightToe};
}

// The rotation that points a bone hanging down in the bind pose along
// `direction`, with its x axis (the knee's hinge) along `hinge`.
Quat HangingBone(Vec3 direction, Vec3 hinge) {
    const Vec3 z = -direction;
    return FromColumns(hinge, Cross(z, hinge), z);
}

// Sets thigh, shin, foot and toe so that the foot is where the plan has it.
void SolveLeg(Pose& pose, const Rigid& hips, Side side, const FootPlan& foot, Vec3 pole, IkReport* report) {
    const LegBones leg = LegOf(side);
    const double l1 = A::kThighLength, l2 = A::kShinLength;
    const Vec3 hip = Apply(hips, BindLocalTranslation(leg.thigh));
    const Vec3 ankle = foot.heel + Rotate(foot.rotation, AnkleInFoot());
    const Vec3 toAnkle = ankle - hip;
    double d = Length(toAnkle);
    const Vec3 u = toAnkle * (1 / d);
    if (report) {
        ++report->solves;
        report->mostStretch = std::max(report->mostStretch, d / (l1 + l2));
    }
    const double reach = (l1 + l2) * 0.9995;
    if (d > reach) {
        if (report) ++report->outOfReach;
        d = reach;
    }
    const Vec3 bendTowards = Normalize(pole - u * Dot(pole, u));
    const double along = (l1 * l1 - l2 * l2 + d * d) / (2 * d);
    const double out = std::sqrt(std::max(0.0, l1 * l1 - along * along));
    const Vec3 knee = hip + u * along + bendTowards * out;
    const Vec3 hinge = Normalize(Cross(bendTowards, u));
    const Quat thighWorld = HangingBone(Normalize(knee - hip), hinge);
    const Quat shinWorld = HangingBone(Normalize((hip + u * d) - knee), hinge);
    pose.local[static_cast<size_t>(leg.thigh)].rotation = Normalize(Conjugate(hips.rotation) * thighWorld);
    pose.local[static_cast<size_t>(leg.shin)].rotation = Normalize(Conjugate(thighWorld) * shinWorld);
    // The foot hangs from the ankle, so its translation from the knee follows the plan.
    pose.local[static_cast<size_t>(leg.foot)] = {Normalize(Conjugate(shinWorld) * foot.rotation),
                                                 Rotate(Conjugate(shinWorld), foot.heel - knee)};
    pose.local[static_cast<size_t>(leg.toe)].rotation = PitchForward(foot.toeBend);
}

// ------------------------------------------------------------ upper body

struct UpperBody {
    Quat pelvis;          // world rotation of the hips
    double chestYaw = 0;  // world turn of the chest
    double chestLean = 0; // extra lean of the chest (breathing)
    double spineRoll = 0; // the spine's answer to the pelvis' roll
    Quat headWorld;       // where the head looks
    double armPitch[2] = {0, 0};  // left, right shoulder swing
    double armOut[2] = {0, 0};
    double elbow[2] = {0, 0};
    double wrist[2] = {0, 0};
    double shrug[2] = {0, 0};
};

void PoseUpperBody(Pose& pose, const Rigid& hips, const UpperBody& body) {
    auto& local = pose.local;
    // Spine and chest share the counter-turn and straighten the roll.
    const Vec3 pelvisForward = Rotate(body.pelvis, kForward);
    const double pelvisYaw = std::atan2(-pelvisForward.x, -pelvisForward.y);
    const double relativeYaw = body.chestYaw - pelvisYaw;
    const Quat spine = YawLeft(relativeYaw * 0.4) * RollRight(body.spineRoll * 0.6);
    const Quat chest = YawLeft(relativeYaw * 0.6) * RollRight(body.spineRoll * 0.4) * PitchForward(body.chestLean);
    local[kSpine].rotation = spine;
    local[kChest].rotation = chest;
    const Quat chestWorld = Normalize(hips.rotation * spine * chest);
    // Neck and head turn half each towards the head's aim.
    const Quat toHead = Normalize(Conjugate(chestWorld) * body.headWorld);
    const Quat neck = Slerp(Quat{}, toHead, 0.45);
    local[kNeck].rotation = neck;
    local[kHead].rotation = Normalize(Conjugate(neck) * toHead);
    const int clavicles[2] = {kLeftClavicle, kRightClavicle};
    const int uppers[2] = {kLeftUpperArm, kRightUpperArm};
    const int fores[2] = {kLeftForearm, kRightForearm};
    const int hands[2] = {kLeftHand, kRightHand};
    for (int s = 0; s < 2; ++s) {
        const double side = s == 0 ? -1 : 1;
        local[static_cast<size_t>(clavicles[s])].rotation = RollRight(-side * body.shrug[s]);
        local[static_cast<size_t>(uppers[s])].rotation =
            PitchForward(body.armPitch[s]) * RollRight(-side * body.armOut[s]);
        // The forearm bends forward, then turns a little inwards.
        local[static_cast<size_t>(fores[s])].rotation = YawLeft(side * body.elbow[s] * 0.25) * PitchForward(body.elbow[s]);
        local[static_cast<size_t>(hands[s])].rotation = PitchForward(body.wrist[s]);
    }
}

}  // namespace

// ------------------------------------------------------------------ gaits

GaitSpec WalkGait(double boundingRadius) {
    GaitSpec g{};
    g.groundSpeed = 7 * boundingRadius / 5.7;
    g.cycle = 1.0;
    g.cycles = 1;
    g.leftStrike = 0;
    g.duty = 0.6;
    g.flatAt = 0.08;
    g.heelOffAt = 0.36;
    g.strikePitch = 0.26;
    g.toeOffPitch = -0.62;
    g.landingSpeed = 0.25;
    g.strikeMatch = 1.0;
    g.midStanceAnkle = -0.036;
    g.footX = 0.085;
    g.toeOut = 0.08;
    g.swingLift = 0.05;
    g.swingLiftShape = 0.8;
    g.hipHeight = 0.942;
    g.bob = 0.014;
    g.bobLowAt = 0.06;
    g.sway = 0.018;
    g.pelvisYaw = 0.07;
    g.pelvisRoll = 0.04;
    g.chestCounter = 0.8;
    g.lean = 0.03;
    g.armSwing = 0.30;
    g.armBack = -0.03;
    g.armOut = 0.04;
    g.armLag = 0.04;
    g.elbow = 0.28;
    g.elbowSwing = 0.22;
    return g;
}

GaitSpec JogGait(double boundingRadius) {
    GaitSpec g{};
    g.groundSpeed = 7 * boundingRadius / 2.3;
    g.cycle = 0.72;
    g.cycles = 4;
    g.leftStrike = 0.5;  // the right heel strikes at t = 0
    g.duty = 0.33;
    g.flatAt = 0.05;
    g.heelOffAt = 0.15;
    g.strikePitch = 0.12;
    g.toeOffPitch = -0.75;
    g.landingSpeed = 0.5;
    g.strikeMatch = 0.6;
    g.midStanceAnkle = -0.08;
    g.footX = 0.075;
    g.toeOut = 0.06;
    g.swingLift = 0.20;
    g.swingLiftShape = 0.6;
    g.hipHeight = 0.92;
    g.bob = 0.025;
    g.bobLowAt = 0.16;
    g.sway = 0.008;
    g.pelvisYaw = 0.10;
    g.pelvisRoll = 0.05;
    g.chestCounter = 1.0;
    g.lean = 0.13;
    g.armSwing = 0.55;
    g.armBack = -0.12;
    g.armOut = 0.08;
    g.armLag = 0.03;
    g.elbow = 1.45;
    g.elbowSwing = 0.25;
    return g;
}

FootPlan PlanFoot(const GaitSpec& gait, Side side, double t) {
    const double tau = Wrap01(t / gait.cycle - StrikeOf(gait, side)) * gait.cycle;
    return tau < StanceTime(gait) ? StanceFoot(gait, side, tau) : SwingFoot(gait, side, tau);
}

Pose GaitPose(const GaitSpec& g, double t, IkReport* report) {
    Pose pose = BindPose();
    const double phase = t / g.cycle;
    const double left = g.leftStrike, right = Wrap01(g.leftStrike + 0.5);
    const double w = 2 * kPi;
    // Hips: lowest just after each heel strike, over the stance foot, turning
    // the swinging leg's hip forwards and dropping it a little.
    const double height = g.hipHeight - g.bob * std::cos(2 * w * (phase - left - g.bobLowAt));
    const double leftMidStance = left + g.duty * 0.5;
    const double sway = -g.sway * std::cos(w * (phase - leftMidStance));
    const double yaw = -g.pelvisYaw * std::cos(w * (phase - left));
    const double roll = g.pelvisRoll * std::cos(w * (phase - leftMidStance));
    const Quat pelvis = YawLeft(yaw) * RollRight(roll) * PitchForward(-g.lean * 0.5);
    const Rigid hips{pelvis, {sway, 0, height}};
    pose.local[kHips] = hips;

    const Vec3 forward = Rotate(YawLeft(yaw), kForward);
    for (Side side : {Side::kLeft, Side::kRight}) {
        const FootPlan foot = PlanFoot(g, side, t);
        const Vec3 pole = Normalize(forward + Rotate(foot.rotation, kForward) + kRightward * (SideSign(side) * 0.15));
        SolveLeg(pose, hips, side, foot, pole, report);
    }

    UpperBody body;
    body.pelvis = pelvis;
    body.chestYaw = -g.chestCounter * yaw;
    body.spineRoll = -roll;
    body.chestLean = -g.lean * 0.5;
    body.headWorld = PitchForward(0.02);  // looking ahead, the chin level
    for (int s = 0; s < 2; ++s) {
        // Each arm swings with the opposite leg: forward when that leg strikes.
        const double opposite = s == 0 ? right : left;
        const double c = std::cos(w * (phase - opposite - g.armLag));
        body.armPitch[s] = g.armBack + g.armSwing * c;
        body.armOut[s] = g.armOut;
        body.elbow[s] = g.elbow + g.elbowSwing * (0.5 + 0.5 * c);
        body.wrist[s] = 0.02 + 0.03 * c;
        body.shrug[s] = 0.02 * c;
    }
    PoseUpperBody(pose, hips, body);
    return pose;
}

Pose LoiterPose(double t, IkReport* report) {
    Pose pose = BindPose();
    const double w = 2 * kPi / kLoiterPeriod;
    const double breath = std::sin(w * t + 1.9);       // one breath a loop
    const double shift = std::sin(w * t);              // weight: left leg, then right
    const double glance = std::sin(w * t + 0.6);
    const double sway = 0.022 * shift;                 // hips over the left foot first
    const double roll = 0.05 * shift;                  // the free leg's hip drops
    const double height = 0.935 + 0.002 * std::sin(2 * w * t) - 0.004 * shift * shift;
    const Quat pelvis = YawLeft(0.03 * std::sin(w * t + 1.2)) * RollRight(roll) *
                        PitchForward(-0.02);
    const Rigid hips{pelvis, {-sway, 0.005, height}};
    pose.local[kHips] = hips;
    for (Side side : {Side::kLeft, Side::kRight}) {
        FootPlan foot;
        foot.heel = {SideSign(side) * 0.105, Anatomy::kHeelBehindAnkle - 0.01, 0};
        foot.rotation = YawLeft(-SideSign(side) * 0.14);
        foot.stance = true;
        const Vec3 pole = Normalize(kForward + kRightward * (SideSign(side) * 0.25));
        SolveLeg(pose, hips, side, foot, pole, report);
    }
    UpperBody body;
    body.pelvis = pelvis;
    body.chestYaw = 0.02 * std::sin(w * t + 2.0);
    body.spineRoll = -roll * 0.8;
    body.chestLean = 0.012 * breath;  // the chest rises and leans back breathing in
    body.headWorld = YawLeft(0.16 * glance) * PitchForward(0.02 + 0.025 * std::sin(2 * w * t + 0.3));
    for (int s = 0; s < 2; ++s) {
        const double side = s == 0 ? -1 : 1;
        body.armPitch[s] = 0.035 * std::sin(w * t + side * 0.7);
        body.armOut[s] = 0.01 + 0.01 * side * shift;
        body.elbow[s] = 0.16 + 0.03 * std::sin(w * t + 1 + side);
        body.wrist[s] = 0.08;
        body.shrug[s] = 0.012 * (0.5 + 0.5 * breath);
    }
    PoseUpperBody(pose, hips, body);
    return pose;
}

double TicksToSeconds(int ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

std::vector<Clip> MakeClips(double boundingRadius) {
    const GaitSpec walk = WalkGait(boundingRadius);
    const GaitSpec jog = JogGait(boundingRadius);
    auto keyed = [](const char* name, int periodTicks, int keyTicks, auto&& poseAt) {
        Clip clip;
        clip.name = name;
        clip.keyTicks = keyTicks;
        clip.period = TicksToSeconds(periodTicks);
        const int count = periodTicks / keyTicks;
        for (int k = 0; k < count; ++k) clip.keys.push_back(poseAt(TicksToSeconds(k * keyTicks)));
        clip.keys.push_back(clip.keys.front());  // the loop closes exactly
        return clip;
    };
    const int walkTicks = static_cast<int>(std::lround(walk.cycle * walk.cycles * kTicksPerSecond));
    const int jogTicks = static_cast<int>(std::lround(jog.cycle * jog.cycles * kTicksPerSecond));
    const int loiterTicks = static_cast<int>(std::lround(kLoiterPeriod * kTicksPerSecond));
    return {
        keyed("Loiter", loiterTicks, 160, [](double t) { return LoiterPose(t); }),
        keyed("Walk", walkTicks, 120, [&](double t) { return GaitPose(walk, t); }),
        keyed("Jog", jogTicks, 144, [&](double t) { return GaitPose(jog, t); }),
    };
}

}  // namespace astar::media
