/*
 * Holds the short descriptions of the script interface as two constant tables, one for classes and
 * one for functions. Each entry pairs a name with its text, and each table is handed out by
 * reference through its own function. There is no logic besides that, so changing a description
 * means editing only its literal. Names in backticks inside a text are members that scripts use.
 */
#include "tools/luadoc/ClassNotes.h"

namespace luadoc
{

// Each line says in short what the class's header says of it.
const Notes& classNotes()
{
    // Built at the first call and shared by later ones; C++ runs the initialiser of a local static
    // once, even with several threads. A long text is split into literals that the compiler joins
    // without adding anything, so the space at the end of a piece is needed: "completes " and
    // "modifiers by name." would otherwise run together. A comma belongs between name and text,
    // not between the pieces, where it would add a third element to the entry. The texts are
    // copies by hand, so a change to a class's header has to be repeated here.
    static const Notes notes = {
        {"AbstractPlayer", "A player profile: a named object; the game derives its own profiles."},
        {"AnimTree", "The root of a modifier tree, advanced once a frame; pauses, cancels and completes "
                     "modifiers by name."},
        {"Bandaid", "The bandage minigame: pieces taken from the trays' piles are laid on the scratches of "
                    "their shape and turn on the patient's knee."},
        {"BloodPressure", "The blood pressure minigame: the pump lifts the gauge's needle until the valve "
                          "opens, and each twitch of the sinking needle is answered by checking the box of "
                          "its sector on the dial."},
        {"Button", "A clickable sprite whose frame follows the pointer (normal, over, pressed, disabled); "
                   "it reports a click to its `onClick`, plays its sounds and can be fired by keys."},
        {"ButtonText", "A button that shows a caption (a label child) instead of an image."},
        {"CareLevel", "The running shift: builds the ward from the level description and runs it from "
                      "the begin card to the results card."},
        {"Chart", "The chart minigame: the buckets are picked in the order of their curves' peaks on the "
                  "chart paper, highest first."},
        {"Character", "A world object that walks: a person of the ward, with a named state, a facing "
                      "direction and a place in a queue."},
        {"Desk", "A station that owns a waiting queue."},
        {"Dialog", "A window of the interface: holds its components, takes input, is shown and closed; "
                   "its components report their commands to its `handleCommand`."},
        {"GameNode", "The node of the scene graph: a name, a position in its parent's space, a tag, the "
                     "flags suspended and visible, children, and the per-frame hook `onTick`."},
        {"GermMatch", "The germ minigame: the germs that have the target's cores, colour and edge are "
                      "clicked among drifting decoys; it offers scripts its places for germs."},
        {"Label", "A sprite that shows a text in a font, broken into lines by its wrap style."},
        {"LabelInput", "A single-line text field; reports `textChanged`, `onReturn`, `onEscape`, `onTab`."},
        {"Laser", "The laser minigame: marks on the patient's body are traced with the laser dot along "
                  "their paths from start to end; it offers scripts `random` from the engine's generator."},
        {"Level", "The playing field of a shift: its layers, areas and camera, and the world objects "
                  "its Lua description lists."},
        {"LuaTask", "A task written in the scripts: its start, step, finish and click are Lua functions "
                    "of its own table."},
        {"Modifier", "A unit of animation or behaviour acting on one node, its client, advanced once a "
                     "frame; its `onTick` decides when it ends."},
        {"ModifierGroup", "A modifier whose contents run side by side."},
        {"Object", "An interactive world object the player can hover, press, click and select."},
        {"ParticleEffect", "A node that runs one emitter of a particle library."},
        {"PlaceHair", "The hair planting minigame: loose hairs of the patient's colour are picked from the "
                      "tray among decoys and planted on the bald spots that the script's `chooseSpot` "
                      "gives."},
        {"Queue", "A waiting line of the ward: lines of positions, index 0 the front."},
        {"Removal", "The removal maze minigame: the marble is dragged along a maze's channel through its "
                    "gates to the exit; a wall or a germ touched sends it back to the gate passed last."},
        {"ResourceObject", "The base of every loadable resource: a file name, a load state and an error "
                           "code."},
        {"Scene", "One full screen of the game; owns the dialogs opened over it and calls its "
                  "`onInitialize`, `onActivate` and `onDeactivate`."},
        {"SceneTransition", "A scene put between the old and the new scene of a switch."},
        {"SceneTransitionFadeBlack", "Fades the old scene out to black and the new one in; descriptions name "
                                     "it by \"FadeBlackTransition\"."},
        {"ScrollPanel", "A window onto a larger area, moved by up to two scrollbars."},
        {"Slider", "A track with a thumb button that sets a value between `minValue` and `maxValue`; "
                   "reports `valueChanged`."},
        {"SoreSpot", "The sore spot minigame: level + 1 spots hide on the patient's body, seen only through "
                     "the lens that follows the pointer; a click on one finds it."},
        {"SoundNode", "A node that owns one playing instance of a sound."},
        {"Sprite", "The drawable node: shows one frame of an image; the base of dialogs, labels, widgets, "
                   "scenes and world objects."},
        {"SpriteExt", "The game's world sprite: a sprite with a hit mask, named animations and a world "
                      "position by which the level sorts it."},
        {"Station", "A world object where characters come in, are placed and leave: a bed, a machine, a "
                    "desk."},
        {"Switch", "A button with a checked state: a check box alone, a radio button in a group."},
        {"Task", "One unit of an actor's activity (walking, waiting, working, leaving), run by the task "
                 "system."},
        {"TaskSystem", "Runs every task of a shift: gives waiting tasks to idle actors and steps them."},
        {"TheoraVideo", "A video node playing an Ogg Theora file; calls its `onEndReached` at the end."},
        {"Tooltip", "Shows the tooltip text of the sprite under the mouse."},
        {"UltraSound",
         "The ultrasound minigame: the probe, following the hidden pointer, sweeps the belly for "
         "the baby, whose scripted movement `initGame` sets up; its heartbeat in the round window "
         "earns the rewards."},
        {"View", "The level's camera: the screen rectangle the world shows in."},
        {"XRay", "The X-ray puzzle minigame: the loose pieces of an X-ray film are dragged or carried to "
                 "their places, each at the film's edge or beside a piece already there; the script's piece "
                 "class answers `isBorder`, `connectsTo`, `isInRange` and `snapToPosition`."},
        {"Yoga", "The yoga minigame: the patient's moved limbs are clicked through their positions to "
                 "match the guide figure, and READY judges them all at once."},
    };
    // The table is static, so the reference stays valid after the return and callers need no copy
    // of their own.
    return notes;
}

// Keys are the names as a script writes them, so functions inside a table carry its prefix:
// "tovan.getString", but plain "getScene".
const Notes& functionNotes()
{
    // A table of its own, so a function and a class of the same name could not clash. Quotes
    // within a text are escaped, as in \"weight\", and the pieces of "(1 " and "when missing)"
    // join into one phrase, as in the class table.
    static const Notes notes = {
        {"class", "Declares a script class: `class(name, baseName)`."},
        {"createScene", "Makes a scene from a name or a description and registers it."},
        {"getClass", "The table of a declared class, or nil."},
        {"getScene", "A registered scene by name."},
        {"gotoScene", "Names the next scene (a name or a scene); the switch follows in a coming frame."},
        {"include", "Runs another script of the data folder; logs its error as a fault and goes on."},
        {"logLine", "Writes one line to the log (the standard error)."},
        {"newRandomStream", "A stream of draws of its own: a function giving numbers in [0, 1), seeded at "
                            "its first draw from the engine's generator."},
        {"randomFromWeightedTable",
         "One entry of a list of tables drawn at random, each by its \"weight\" (1 "
         "when missing), from the list's own stream \"draw\" when it has one; patients' presents are "
         "drawn with it. Nil for none."},
        {"setTransition", "Puts the named transition scene between the current scene and the next."},
        {"tovan.exitApp", "Ends the main loop; the game then saves and closes."},
        {"tovan.getString", "A text of the string table by its id."},
        {"tovan.logFault", "Writes a line on a fault of the data to the log, after \"Error: \"; the data "
                           "check lists it."},
    };
    return notes;
}

} // namespace luadoc
