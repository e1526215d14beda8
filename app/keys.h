#pragma once
// Keys as a finger would press them: a key becomes a tap on the widget it stands for, through
// the same routing as any tap, so no key can do what a tap could not.
//   Back (Esc, the Android back action): the top dialog's close or "No, thanks" control, when
//     one is tappable right now; nothing otherwise.
//   Confirm (space, Enter): the HUD's ROLL button, when it is tappable.
namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace app {

enum class Key { Back, Confirm };

// The widget the key would tap now, or null.
eng::GameObject* KeyTarget(eng::Scene& scene, Key key);
// Queues the key's tap for the start of the next frame, as input is.
void PressKey(eng::Scene& scene, Key key);

}  // namespace app
