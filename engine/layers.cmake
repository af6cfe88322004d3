# The engine's layers, from the bottom up. Each layer is one static library that links only the layers
# before it, and a file of one layer includes engine headers only from its own layer and the ones before
# it (tests/layers/check_includes.cmake; the build runs that check before it compiles the engine).
#
# Each entry is "<library>|<folders under engine/>", and a file belongs to the layer whose folder holds
# it. No listed folder lies inside another (the check fails on such a pair, and on a file in a folder no
# layer holds), so engine/core/ holds its two layers as two folders: base/ at the bottom, loop/ at the
# top. A new file lands in its folder's layer by itself; a new folder beside the listed ones must be given
# a layer here.
#
#   feather_base     the basics every subsystem stands on: math and pooled values, FeBasic, groups,
#                    signals, errors, the saved record and the serialized text; FeG is declared here
#                    (naming the services above only by declaration) so any layer reads the globals,
#                    and FeGameArea is what the layers read of the game object
#   feather_display  pictures, frames, animation, objects, sprites, cameras and tile maps
#   feather_tweens   timers, tweens and easing, which move objects
#   feather_effects  blinking, trails, emitters, backdrops and post-processing
#   feather_input    keyboard, mouse, touch and gamepads
#   feather_sound    sounds, music and the volume tray (the volume keys read the keyboard)
#   feather_text     text and widgets (buttons take the pointer and make sounds)
#   feather_debug    the debugging front ends
#   feather          FeG's start-up and teardown and the game object's frame loop, states and splash,
#                    which reach every subsystem; `feather` is thus the whole engine
set(FEATHER_LAYERS
    "feather_base|math core/base"
    "feather_display|graphics objects tile"
    "feather_tweens|tweens"
    "feather_effects|effects"
    "feather_input|input"
    "feather_sound|sound"
    "feather_text|text"
    "feather_debug|debug"
    "feather|core/loop")
