#pragma once

#include "vrm/uikit/LeftClickOnly.h"

namespace vrm
{
/** The toolkit's left-button filter, for the plug-in's own components outside the widget toolkit: presses,
    drags and releases of any other mouse button never reach the component. */
template <typename ComponentType>
using LeftClickOnly = UIKit::LeftClickOnly<ComponentType>;
} // namespace vrm
