// What the screen shown means, as the program says it beside the cells (its note: which
// screen, what it waits for, its list, its board), and the guard that holds back a tap or a
// pad key that would answer a question the player has not seen yet.

// A tap or a pad key that answers what was asked (chooses, says yes or no, leaves, goes on)
// this soon after the question appeared is let go: it was aimed at the screen before, as the
// second tap of a double tap is (taps of a double tap come at most 300 ms apart, as browsers
// and phones count them), and no player sees a new question and answers it this fast.
export const kGuardMs = 350;

// The note of a screen with nothing on it, before the program has presented one.
export const kNoNote = Object.freeze({
  screen: "none", waits: "nothing", question: 0, entries: [], highlighted: 0, list: [0, 0, 0],
  board: false, cursor: 0, marked: [], drawn: [], spots: 0, round: 0, replay: false,
  catches: 0, win: 0, chart: [], chartAt: [0, 0], numbers: [], personalRow: 0, clock: "",
});

// Whether the key (a name of the pad's or a tap's keys: "Enter", "Up", "y", "q", "5", ...)
// answers what the note's screen waits for. Keys that only move (the arrows, the lists'
// 8 and 2, the strip's scrolling) or that are typed as part of an answer (the digits) never do.
export function answers(key, note) {
  const letter = key.length === 1 ? key.toLowerCase() : key;
  switch (note.waits) {
    case "anyKey":
      return true;
    case "yesNo":
      return letter === "y" || letter === "n";
    case "list":
      // "q" leaves the program from the main menu.
      return key === "Enter" || (note.screen === "menu" && key === "q");
    case "board":
      return key === "Enter";
    case "exitKey":
      return key === "Esc" || letter === "q";
    default:
      return false;
  }
}

// Whether two notes ask one question: a new question is a new screen that waits for keys.
const sameQuestion = (a, b) => a.screen === b.screen && a.question === b.question;

// The guard over one source of taps and pad keys, on the clock given (performance.now).
export function makeGuard(clock = () => performance.now()) {
  let note = kNoNote;
  let askedAt = -Infinity; // when the question of the note shown appeared
  let unseen = false; // an answer went to the program, which has not shown what follows it yet
  return {
    // A screen the program presents, with its note.
    shown(next) {
      if (!sameQuestion(next, note) && next.waits !== "nothing") askedAt = clock();
      note = next;
    },
    // The program waits for a key with none left: what it showed for the keys sent is shown.
    waiting() {
      unseen = false;
    },
    note: () => note,
    // Whether the keys of one tap or pad key go to the program; false holds them all back.
    letGo(keys) {
      if (!keys.some((key) => answers(key, note))) return true;
      if (unseen || clock() - askedAt < kGuardMs) return false;
      unseen = true;
      return true;
    },
  };
}

// The page's own guard and the note it shows.
const guard = makeGuard();
export const noteShown = (note) => guard.shown(note);
export const programWaiting = () => guard.waiting();
export const currentNote = () => guard.note();
export const letGo = (keys) => guard.letGo(keys);

// The note the program handed over as JSON; the empty note when it cannot be read.
export function parseNote(json) {
  try {
    return { ...kNoNote, ...JSON.parse(json) };
  } catch {
    return kNoNote;
  }
}
