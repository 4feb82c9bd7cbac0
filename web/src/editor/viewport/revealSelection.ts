import type { EditorView } from '@tiptap/pm/view';

/** The scrolling element around the editor: its scroll region, or the page's where there is none. */
export function scrollerOf(dom: HTMLElement): HTMLElement {
  return dom.closest<HTMLElement>('.editor-scroll-region') ?? (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/**
 * Scrolls the selection's head onto the screen when it is not there, a third down the screen,
 * whichever element holds the keyboard (find's field does). In a long document the blocks there
 * are laid out only once the screen comes to them, and their heights may differ from those
 * estimated: it looks again, `tries` times, two frames apart.
 */
export function revealSelection(view: EditorView, tries = 3): void {
  const dom = view.dom as HTMLElement;
  if (view.isDestroyed || !dom.isConnected) return;
  let head: { top: number; bottom: number };
  try {
    head = view.coordsAtPos(view.state.selection.head);
  } catch {
    return;
  }
  const scroller = scrollerOf(dom);
  const frame = scroller.getBoundingClientRect();
  if (head.top >= frame.top && head.bottom <= frame.bottom) return;
  scroller.scrollTop += head.top - frame.top - frame.height / 3;
  if (tries > 1) requestAnimationFrame(() => requestAnimationFrame(() => revealSelection(view, tries - 1)));
}
