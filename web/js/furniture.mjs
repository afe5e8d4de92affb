// The page's buttons around the grid: the key pad shown or hidden, the sound on or off,
// full screen. Each choice lasts as long as the page: nothing is written or kept.

let soundOn = true;

// play, silent while the sound is switched off.
export function whenSoundOn(play) {
  return (...args) => {
    if (soundOn) play(...args);
  };
}

function setPressed(button, pressed) {
  button.setAttribute("aria-pressed", pressed ? "true" : "false");
}

// The key pad is shown where the main pointer is a finger, hidden beside a mouse, until
// the player asks otherwise with its button; showPad(wanted, asked) lays the page out with
// the pad or without it, and says whether it is shown (it gives way where it would leave
// the game too little room, unless the player asked for it). Laid out again whenever the
// window, the browser's bars or the page's buttons change.
function setUpPadButton(button, showPad) {
  const touch = window.matchMedia("(pointer: coarse)");
  let chosen = null;
  const apply = () => {
    setPressed(button, showPad(chosen ?? touch.matches, chosen === true));
    describeHint(touch.matches);
  };
  touch.addEventListener("change", apply);
  button.addEventListener("click", () => {
    chosen = button.getAttribute("aria-pressed") !== "true";
    apply();
  });
  window.addEventListener("resize", apply);
  window.visualViewport?.addEventListener("resize", apply);
  new MutationObserver(apply).observe(button.parentElement, { attributes: true, attributeFilter: ["hidden"], subtree: true });
  // The pad laid out again by its own script (as when its keys are built): the hint follows.
  new MutationObserver(() => describeHint(touch.matches)).observe(document.body, { attributes: true, attributeFilter: ["class"] });
  apply();
}

// The game's description (its box's aria-describedby) holds the hint the page shows, in the
// words shown: the keyboard's keys beside a keyboard, the pad's place beside the pad, none on
// a touch screen the pad has given way on; the hint's hidden words are never read. Beside the
// pad the screen's state comes first.
let hintWords = null;
function describeHint(touch) {
  const hint = document.getElementById("hint");
  const stage = document.getElementById("stage");
  if (hint === null || stage === null) return;
  if (hintWords === null) {
    hintWords = document.createElement("p");
    hintWords.id = "hint-words";
    hintWords.className = "unseen";
    hint.after(hintWords);
  }
  const body = document.body.classList;
  let words = "";
  if (body.contains("with-pad")) {
    const shown = hint.querySelector(".by-touch").cloneNode(true);
    shown.querySelector(body.contains("pad-beside") ? ".below" : ".beside")?.remove();
    words = shown.textContent;
  } else if (!touch) {
    words = hint.querySelector(".by-keyboard").textContent;
  }
  if (hintWords.textContent !== words) hintWords.textContent = words;
  const keyboard = !body.contains("with-pad") && !touch;
  const describedBy = keyboard ? "hint-words state" : "state hint-words";
  if (stage.getAttribute("aria-describedby") !== describedBy) stage.setAttribute("aria-describedby", describedBy);
}

function setUpSoundButton(button, silence) {
  setPressed(button, soundOn);
  button.addEventListener("click", () => {
    soundOn = !soundOn;
    setPressed(button, soundOn);
    if (!soundOn) silence();
  });
}

// Shown only where the browser lets a page go full screen (not on every phone), and not in
// an app started from the home screen, which has the screen already (unless the page itself
// went full screen: then the button takes it back).
function setUpFullscreenButton(button) {
  const root = document.documentElement;
  const request = root.requestFullscreen ?? root.webkitRequestFullscreen;
  const exit = document.exitFullscreen ?? document.webkitExitFullscreen;
  const enabled = document.fullscreenEnabled ?? document.webkitFullscreenEnabled;
  if (!enabled || !request || !exit) return;
  const current = () => document.fullscreenElement ?? document.webkitFullscreenElement ?? null;
  const app = window.matchMedia("(display-mode: standalone), (display-mode: fullscreen)");
  const label = () => {
    button.textContent = current() ? "Leave full screen" : "Full screen";
    button.hidden = !current() && (app.matches || navigator.standalone === true);
  };
  button.addEventListener("click", () => {
    try {
      const done = current() ? exit.call(document) : request.call(root);
      if (done && done.catch) done.catch(() => {});
    } catch {
      // refused: the page stays as it is
    }
  });
  document.addEventListener("fullscreenchange", label);
  document.addEventListener("webkitfullscreenchange", label);
  app.addEventListener("change", label);
  label();
}

// The buttons by id: "pad-button", "sound-button", "fullscreen-button"; showPad(shown)
// shows or hides the key pad, silence() stops what sounds.
export function setUpFurniture(showPad, silence) {
  // Hidden without the page's script, which makes them do something.
  document.getElementById("bar").hidden = false;
  setUpPadButton(document.getElementById("pad-button"), showPad);
  setUpSoundButton(document.getElementById("sound-button"), silence);
  setUpFullscreenButton(document.getElementById("fullscreen-button"));
  for (const button of document.querySelectorAll(".bar button")) {
    // A click keeps the keyboard with the game; the keyboard reaches these by the link.
    button.addEventListener("mousedown", (event) => event.preventDefault());
  }
}
