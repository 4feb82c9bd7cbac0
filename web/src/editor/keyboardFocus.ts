// Where the keyboard goes when a document comes on screen.

import { claimKeyboardHome, type KeyboardHome } from '../foundation/keyboardHome';

/** Whether one of the page's modal dialogs is open: it keeps the keyboard until it is answered. */
export function modalDialogOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

/**
 * Gives the keyboard to a surface that has just come on screen, unless a modal dialog holds it:
 * Enter or Escape meant for the dialog must not reach the document. The surface becomes the
 * page's keyboard home either way, so a dialog open now hands the keyboard to it when it closes.
 * Answers the function that gives the claim up, for when the surface leaves the screen.
 */
export function focusShownSurface(surface: KeyboardHome): () => void {
  const release = claimKeyboardHome(surface);
  if (!modalDialogOpen()) surface.focus();
  return release;
}
