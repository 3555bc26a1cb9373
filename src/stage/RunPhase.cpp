/*
 * Bodies of the run phase's interface that change no state: the calls return at once and progress
 * reads 0, so the flags and the attempt count keep their header defaults.
 */
#include "stage/RunPhase.h"

namespace ZP::Stage {

void RunPhase::InitiateScenarioElements(Engine::GameObject&, Engine::GameObject*) {}
void RunPhase::TeleportToEnding() {}
void RunPhase::Begin() {}
void RunPhase::BeginAtSerenata() {}
void RunPhase::NewAttempt(bool, bool) {}
void RunPhase::StartRunning() {}
void RunPhase::ProgressPointReached(glm::vec3, bool) {}
void RunPhase::CallPlayCheckPoint() {}
float RunPhase::GetStageProgress() { return 0.0f; }
void RunPhase::PhaseEnded(bool) {}
void RunPhase::PickUpNote() {}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::RunPhase, "RunPhase")
