// ProseMirror's view, when destroyed, walks the description of every node it shows (each lets go
// of its DOM node and runs its node view's `destroy`): a quarter of a second for a 10 MB document,
// spent just when its tab closes. Here the walk leaves the destroy: the view goes at once, and its
// top-level blocks' descriptions are destroyed afterwards, a batch at a time while the page is
// idle, each through the library's own `destroy`. This reaches into the view's `docView`;
// viewTeardown.test.ts fails when a new version of prosemirror-view changes it.

import type { EditorView } from '@tiptap/pm/view';
import { whenIdle } from '../base/afterPaintWhenIdle';

/** A node's description in the view (prosemirror-view's `ViewDesc`), as far as used here. */
interface ViewDesc {
  children: ViewDesc[];
  destroy(): void;
}

/** How long one batch of the deferred walk may run, in ms. */
const batchMs = 8;

/** Runs `step` later, when the page is idle. */
type Schedule = (step: () => void) => void;

const idleSchedule: Schedule = (step) => {
  whenIdle(step, 1000);
};

/**
 * Destroys `view` at once, leaving its node descriptions to be destroyed later in batches (see
 * above). `destroyView` does the destroying (the editor's own destroy, which destroys the view).
 */
export function destroyViewDeferringNodes(view: EditorView, destroyView: () => void, schedule: Schedule = idleSchedule): void {
  const docView = (view as unknown as { docView: ViewDesc | null }).docView;
  const blocks = docView ? docView.children : [];
  if (docView) docView.children = [];
  try {
    destroyView();
  } finally {
    if (blocks.length) destroyInBatches(blocks, schedule);
  }
}

function destroyInBatches(blocks: ViewDesc[], schedule: Schedule): void {
  let next = 0;
  const step = () => {
    const until = performance.now() + batchMs;
    while (next < blocks.length) {
      blocks[next++].destroy();
      if ((next & 63) === 0 && performance.now() >= until) break;
    }
    if (next < blocks.length) schedule(step);
    else blocks.length = 0;
  };
  schedule(step);
}
