// Where the keyboard goes when a document comes on screen.

/** Whether one of the page's modal dialogs is open: it keeps the keyboard until it is answered. */
export function modalDialogOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

/**
 * Gives the keyboard to a surface that has just come on screen (`focus` does it), unless a
 * modal dialog holds it: Enter or Escape meant for the dialog must not reach the document.
 */
export function focusShownSurface(focus: () => void): void {
  if (!modalDialogOpen()) focus();
}
