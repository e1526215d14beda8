/*
 * Forwards routine calls to the scene's scheduler, passing this component as owner where routines
 * are started, or stopped by name or all together; stopping by handle needs no owner.
 */
#include "engine/component.h"

#include "engine/scene.h"

namespace eng {

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    return scene().routines().Start(this, std::move(routine), std::move(name));
}
void Component::StopRoutine(RoutineHandle handle) {
    scene().routines().Stop(handle);
}
void Component::StopRoutine(const std::string& name) {
    scene().routines().StopNamed(this, name);
}
void Component::StopAllRoutines() {
    scene().routines().StopAll(this);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return scene().routines().IsRunning(handle);
}

}  // namespace eng
