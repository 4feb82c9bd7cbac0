import { EditorState } from '@tiptap/pm/state';
import { EditorView, type NodeView } from '@tiptap/pm/view';
import { describe, expect, test } from 'vitest';
import { blockquote, doc, p } from '../test/builder';
import { destroyViewDeferringNodes } from './viewTeardown';

// Every paragraph through a node view that counts its destroys.
function viewOf(blocks: number) {
  const destroyed: string[] = [];
  const content = Array.from({ length: blocks }, (_, i) => (i % 3 === 2 ? blockquote(p(`quoted ${i}`)) : p(`block ${i}`)));
  const view = new EditorView(document.createElement('div'), {
    state: EditorState.create({ doc: doc(...content) }),
    nodeViews: {
      paragraph: (node): NodeView => {
        const dom = document.createElement('p');
        return { dom, contentDOM: dom, destroy: () => destroyed.push(node.textContent) };
      },
    },
  });
  return { view, destroyed, blocks };
}

describe('destroying a view with its node descriptions destroyed afterwards', () => {
  test('the view is gone at once; every node view, nested ones too, is destroyed once the batches have run', () => {
    const { view, destroyed, blocks } = viewOf(500);
    const steps: (() => void)[] = [];
    destroyViewDeferringNodes(view, () => view.destroy(), (step) => steps.push(step));
    expect(view.isDestroyed).toBe(true);
    expect(destroyed).toEqual([]);
    let rounds = 0;
    while (steps.length && rounds++ < 10_000) steps.shift()!();
    expect(destroyed).toHaveLength(blocks);
    expect(new Set(destroyed).size).toBe(blocks);
    expect(destroyed).toContain('quoted 2');
  });

  test('a view destroyed already schedules nothing; one whose destroy fails still has its node views destroyed', () => {
    const { view } = viewOf(3);
    view.destroy();
    const steps: (() => void)[] = [];
    destroyViewDeferringNodes(view, () => view.destroy(), (step) => steps.push(step));
    expect(steps).toEqual([]);
    const other = viewOf(3);
    expect(() =>
      destroyViewDeferringNodes(
        other.view,
        () => {
          throw new Error('destroy failed');
        },
        (step) => steps.push(step),
      ),
    ).toThrow('destroy failed');
    steps.forEach((step) => step());
    expect(other.destroyed).toHaveLength(3);
  });
});
