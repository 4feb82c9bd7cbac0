// Where the keyboard goes back to when a layer that held it (a dialog, a prompt) lets go.
//
// The surface that takes the writer's keys on screen (the shown document's editor or source
// view) claims the page's keyboard home while it is on screen. A dialog that closes hands the
// keyboard back to the text field it came from, or else to the home.

export interface KeyboardHome {
  /** The surface's element: the keyboard is home while the focus is inside it. */
  element: HTMLElement;
  /** Gives the surface the keyboard, with its own caret. */
  focus: () => void;
}

let home: KeyboardHome | null = null;

/** `surface` becomes the keyboard home; the answered function gives the claim up (if still held). */
export function claimKeyboardHome(surface: KeyboardHome): () => void {
  home = surface;
  return () => {
    if (home === surface) home = null;
  };
}

/** The surface holding the keyboard home, if any. */
export function keyboardHome(): KeyboardHome | null {
  return home;
}

/** Whether the keys typed into `element` are text for it (a text field or an editable surface). */
function takesTyping(element: Element): element is HTMLElement {
  if (!(element instanceof HTMLElement)) return false;
  if (element.isContentEditable || element.closest('[contenteditable="true"], [contenteditable=""]')) return true;
  if (element instanceof HTMLTextAreaElement) return !element.disabled && !element.readOnly;
  if (element instanceof HTMLInputElement) {
    const textual = ['text', 'search', 'url', 'email', 'tel', 'password', 'number', ''].includes(element.type);
    return textual && !element.disabled && !element.readOnly;
  }
  return false;
}

/** Whether `element` is still on the page, shown, and not under an inert part. */
function canTakeFocus(element: HTMLElement): boolean {
  if (!element.isConnected || element.closest('[inert]') !== null) return false;
  return typeof element.checkVisibility === 'function' ? element.checkVisibility() : true;
}

/**
 * Gives the keyboard back after a layer let go of it, unless something else took it meanwhile:
 * to `cameFrom` (what had the keyboard before) when that is a text field or editable surface still
 * shown, else to the keyboard home. An editable surface inside the home is given back through the
 * home, which puts its own caret back.
 */
export function returnKeyboard(cameFrom: Element | null): void {
  const now = document.activeElement;
  if (now && now !== document.body && now.isConnected) return;
  const target = home;
  if (cameFrom && takesTyping(cameFrom) && canTakeFocus(cameFrom)) {
    if (target?.element.contains(cameFrom)) target.focus();
    else cameFrom.focus({ preventScroll: true });
    return;
  }
  if (target && canTakeFocus(target.element)) target.focus();
}
