import { EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, EditorView } from '@tiptap/pm/view';
import { afterEach, describe, expect, test } from 'vitest';
import { blockquote, doc, p } from '../test/builder';
import { outsideDomObserver, scrollRequests, topLevelBlockViews } from './viewInternals';

const views: EditorView[] = [];
afterEach(() => {
  for (const view of views.splice(0)) view.destroy();
});

function viewOf(decorations?: (state: EditorState) => DecorationSet): EditorView {
  const place = document.createElement('div');
  document.body.append(place);
  const view = new EditorView(place, {
    state: EditorState.create({ doc: doc(p('one'), blockquote(p('two')), p('three')) }),
    decorations,
  });
  views.push(view);
  return view;
}

/** The DOM changes the view's observer has seen and not yet read. */
const pendingRecords = (view: EditorView) =>
  (view as unknown as { domObserver: { observer: MutationObserver } }).domObserver.observer.takeRecords();

describe('the view internals the far-blocks view relies on', () => {
  test("the top-level block views are the document's blocks with their elements, in order", () => {
    const view = viewOf();
    const blocks = topLevelBlockViews(view);
    expect(blocks.map((b) => b.node)).toEqual([0, 1, 2].map((i) => view.state.doc.child(i)));
    expect(blocks.map((b) => b.dom)).toEqual([...view.dom.children]);
  });

  test('a widget between blocks has a view without a node', () => {
    const view = viewOf((state) => DecorationSet.create(state.doc, [Decoration.widget(5, () => document.createElement('hr'))]));
    expect(topLevelBlockViews(view).map((b) => b.node?.textContent ?? 'widget')).toEqual(['one', 'widget', 'two', 'three']);
  });

  test('a state counts the transactions that asked to scroll to the selection', () => {
    let state = EditorState.create({ doc: doc(p('one')) });
    const start = scrollRequests(state);
    state = state.apply(state.tr.insertText('a', 1));
    expect(scrollRequests(state)).toBe(start);
    state = state.apply(state.tr.insertText('b', 1).scrollIntoView());
    state = state.apply(state.tr.scrollIntoView());
    expect(scrollRequests(state)).toBe(start + 2);
  });

  test('a DOM change made outside the observer is not seen by the view; one made after is', () => {
    const view = viewOf();
    const first = view.dom.firstElementChild as HTMLElement;
    outsideDomObserver(view, () => first.classList.add('far'));
    expect(pendingRecords(view)).toEqual([]);
    first.classList.add('near');
    expect(pendingRecords(view).map((r) => r.attributeName)).toEqual(['class']);
  });
});
