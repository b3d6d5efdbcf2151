#pragma once
// The console command "input_script <file>": plays a file of input steps into the running program
// as a person would give them, one step between frames, through the window layer (the same events
// the desktop window hands on), so that a battle can be played and looked at without a display.
// Developers reproduce a session with it (in a program started with -console=1 or -cheats=1, as
// the console's other developer forms); the program's picture tests play the sample mission with
// it and read the screenshots it takes, the LAN test two copies' network pages.
//
// One step a line; blank lines and lines starting with '#' are skipped; coordinates are the
// picture's pixels. A step that waits holds the script until its condition holds:
//   frames <n>                  wait n frames
//   battle <ms>                 wait until a player's HUD is shown and its battle's game time is at ms
//   battle +<ms>                wait until that game time is ms past the time the step was reached
//   still                       wait until the camera stands still (the same two frames running)
//   mouse <x> <y>               move the mouse
//   press|release <button>      left, right or middle, where the mouse is
//   key <scancode> down|up      a key (SDL scancodes, the USB usages: M 16, Escape 41)
//   window <name> [text <text>] move the mouse to the middle of the HUD's window of that name; with
//                               no such HUD window, of the first window of that name that shows
//                               with its parents (the menus, the campaign screen, the briefing);
//                               with "text", of the first one whose text holds the rest of the line
//                               (a label's or edit box's text, a list box's lines)
//   wait <name> [enabled|text <text>]  wait until a window of that name shows, found as "window"
//                               finds it; with "enabled", one that takes input; with "text", one
//                               whose text holds the rest of the line (fails after 6,000 frames)
//   objective <id> [mouse]      log the objectives panel's button of that objective id: flying
//                               (its title flies in), shown or hidden, its title, its timer ("-"
//                               without one) and rectangle; with "mouse", move the mouse to its middle
//   objective <id> until <state>  wait until it is in that state (flying, shown, hidden), then log
//                               it (fails after 6,000 frames)
//   prompts                     the loading screen's "press any key" waits for the script's key
//                               or click (without a desktop window it goes on at once)
//   boxes                       the game's message boxes and dialogs wait for the script's clicks
//                               on their buttons (without a desktop window they answer at once)
//   show <name>                 show the HUD's window of that name (a developer's panel)
//   point own|other <n>         move the mouse over a unit of the n-th company (0 first, by id) of
//                               the HUD's own combatant or of another, one whose unit is on screen
//                               (0.25 above the unit's feet, inside its pick box)
//   ground <x> <y>              move the mouse over the map point (x, y) on the ground (map
//                               units, as the orders take them), wherever the camera stands
//   under                       log the window under the mouse and the units the scene picks there
//   markers                     log every company marker's projected point
//   order                       log the type id of each selected company's group's current order
//                               (logic::order::OrderTypeId, -1 for none), as the HUD's companies
//                               gatherer last copied it (fails with nothing selected)
//   floating [<hint>]           log every floating marker (control points, objectives, support
//                               markers): id, hint, world point, drawn rectangle, camera side; with
//                               a hint ("#ControlPoint:1"), move the mouse to that marker's middle
//   hint                        log the window showing the mouse hint and its shown labels' texts
//   preview                     log the move tool's formation preview: its anchor, facing and
//                               company count, then each company's unit places on the map with the
//                               battle grid's cell flags there (fails while no move preview shows)
//   scene <ms>                  wait until a running scene's clock (the engine's, since the scene
//                               began) is at ms, or, with no scene running, for the HUD; then
//                               log the scene: its time (-1 when none runs), the battle's, the
//                               movie screen's fade panel (shown, colour word), the scene's skip and
//                               run flags, its units with an item, the camera's position and forward
//   text <name>                 log the text of the HUD's label of that name (outside the HUD, as
//                               "window" finds it; an edit box's text and a list box's lines too)
//                               (of a resources counter: the whole amount it shows)
//   alerts                      log the messages of the HUD's alert column ("allertContainer") and
//                               chat column ("chatMsgContainer"), top first: text, label colour
//                               (its alpha is the fade's) and rectangle; "none" for an empty column
//   alert [mouse] <text>        wait until the alert column shows a message of that text (the rest
//                               of the line; the top one of that text), then log it: the battle's
//                               time, its label colour and rectangle; with "mouse", move the mouse
//                               to its middle (fails after 6,000 frames)
//   clock [+<ms>]               log the interface clock (the engine's total running time) in ms;
//                               with +ms, first wait until it is ms past the time the step was reached
//   console <line>              run a console line
//   type <text>                 type the rest of the line into the focused window, a character a
//                               frame, with the keys of a US keyboard (Shift where it needs it);
//                               printable ASCII only
//   shot <file>                 save the last frame drawn (TGA, DDS or JPEG by the extension)
//   quit                        end the program
// What a step finds is logged as one "input_script: ..." record (the tests read them); a step it
// cannot do is logged as an error and ends the script and the program. Starting a script ends the one playing.
// Rules: main thread (the console's and the frames').

namespace ui {

// Registers "input_script" and the frame step that plays it (once a process).
void RegisterInputScriptCommand();

}  // namespace ui
