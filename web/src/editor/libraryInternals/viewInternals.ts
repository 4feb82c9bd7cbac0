// Three things the far-blocks view needs of prosemirror-view and prosemirror-state that they keep
// to themselves: the descriptions of the document's top-level blocks (their nodes and elements,
// `docView.children`), the count of requests to scroll to the selection a state keeps
// (`scrollToSelection`), and the stopping and starting of the view's watch on its DOM
// (`domObserver`). viewInternals.test.ts fails when a new version changes them.

import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

/** A top-level block's description in the view: its node (none for a widget) and its element. */
export interface BlockView {
  readonly node?: PMNode;
  readonly dom: Node;
}

/** The descriptions of the top-level blocks `view` shows, widgets included, in document order. */
export function topLevelBlockViews(view: EditorView): readonly BlockView[] {
  return (view as unknown as { docView: { children: BlockView[] } }).docView.children;
}

/** How often a transaction of `state`'s history asked to scroll to the selection. */
export function scrollRequests(state: EditorState): number {
  return (state as unknown as { scrollToSelection?: number }).scrollToSelection ?? 0;
}

/** Runs `fn` without `view` taking what `fn` changes in its DOM (classes, styles) for an edit. */
export function outsideDomObserver(view: EditorView, fn: () => void): void {
  const observer = (view as unknown as { domObserver?: { stop(): void; start(): void } }).domObserver;
  observer?.stop();
  try {
    fn();
  } finally {
    observer?.start();
  }
}
