// The keyboard's focus: the game takes every key while it has the focus, Tab included as on
// a PC; Shift+Tab leaves it for the "Leave the game" link before it, which leads on to
// the page's buttons, so that no one is held in the game.

// Whether a key event is the game's: not when a button or link of the page has the focus
// (its keys are its own), nor Shift+Tab, the way out of the game. Events sent to the
// window itself, or to the page when nothing has the focus, are the game's.
export function isGameKey(event) {
  const target = event.target;
  if (target instanceof Element && target.closest("a, button")) return false;
  return !(event.key === "Tab" && event.shiftKey);
}

// The game (focused now), the link that leaves it and the element whose first visible
// button the link moves the focus to.
export function setUpFocus(game, leave, controls) {
  // Focusable only with the page's script, which makes them do something.
  game.tabIndex = 0;
  leave.hidden = false;
  leave.addEventListener("click", (event) => {
    event.preventDefault();
    const first = [...controls.querySelectorAll("button")].find((b) => b.offsetParent !== null);
    if (first) first.focus();
  });
  // A click or tap anywhere but on a button gives the keys back to the game.
  document.addEventListener("pointerdown", (event) => {
    if (!(event.target instanceof Element) || !event.target.closest("a, button")) game.focus({ preventScroll: true });
  });
  game.focus({ preventScroll: true });
}
