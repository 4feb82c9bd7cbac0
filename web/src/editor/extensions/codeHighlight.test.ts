import { Editor, type JSONContent } from '@tiptap/core';
import { DecorationSet, type Decoration } from '@tiptap/pm/view';
import { createLowlight } from 'lowlight';
import { afterEach, beforeAll, describe, expect, test, vi } from 'vitest';
import { codeLanguages, loadCodeLanguages } from './codeLanguages';
import { createEditorExtensions } from '../createEditorExtensions';
import { buildCodeHighlights, codeHighlightKey, highlightCodeBlock } from './codeHighlight';

const text = (t: string): JSONContent => ({ type: 'text', text: t });
const para = (t: string): JSONContent => ({ type: 'paragraph', content: [text(t)] });
const code = (t: string, language: string | null = null): JSONContent => ({ type: 'codeBlock', attrs: { language }, content: [text(t)] });
const item = (...content: JSONContent[]): JSONContent => ({ type: 'listItem', content });

const fixture: JSONContent = {
  type: 'doc',
  content: [
    para('before'),
    code('const a: number = 1;', 'tsx'),
    para('between'),
    code('def f(x):\n    return x', 'not-a-language'),
    { type: 'bulletList', content: [item(para('in a list'), code('SELECT * FROM t;', 'sql'))] },
    { type: 'blockquote', content: [code('{"a": 1}', 'json'), para('quoted')] },
    { type: 'codeBlock', attrs: { language: 'ts' } },
    para('after'),
  ],
};

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function open(content: JSONContent, highlight = true): Editor {
  editor = new Editor({ extensions: createEditorExtensions({ highlight }), content });
  return editor;
}

const spans = (set: DecorationSet | undefined) =>
  (set?.find() ?? []).map((d: Decoration) => [d.from, d.to, (d as unknown as { type: { attrs: { class: string } } }).type.attrs.class]);
const highlights = (ed: Editor) => spans(codeHighlightKey.getState(ed.state)?.set);
const fresh = (ed: Editor) => spans(buildCodeHighlights(ed.state.doc, 'codeBlock', codeLanguages));
/** Waits until the page-idle highlighting has caught up with the document. */
const settled = (ed: Editor) => vi.waitFor(() => expect(highlights(ed)).toEqual(fresh(ed)), { timeout: 15000 });

beforeAll(() => loadCodeLanguages());

describe('code highlighting', () => {
  test('the set holds what the library would build from every block, nested blocks included', async () => {
    const ed = open(fixture);
    await settled(ed);
    const all: Decoration[] = [];
    ed.state.doc.descendants((node, pos) => {
      if (node.type.name === 'codeBlock') all.push(...highlightCodeBlock(codeLanguages, node, pos + 1));
      return true;
    });
    expect(all.length).toBeGreaterThan(10);
    // (The library's builder uses up the list it is given.)
    const expected = spans(DecorationSet.create(ed.state.doc, [...all]));
    expect(spans(buildCodeHighlights(ed.state.doc, 'codeBlock', codeLanguages))).toEqual(expected);
    expect(highlights(ed)).toEqual(expected);
    // And the view draws them, in nested blocks too.
    expect(ed.view.dom.querySelector('li pre span.hljs-keyword')).not.toBeNull();
    expect(ed.view.dom.querySelector('blockquote pre span[class^="hljs-"]')).not.toBeNull();
  });

  test.each([
    ['a registered alias takes its grammar', 'const a = 1;', 'tsx', 'hljs-keyword'],
    ['an unknown name is detected among the grammars', 'SELECT name FROM users WHERE id = 1;', 'nope', 'hljs-keyword'],
    ['no language is detected too', '{"a": [1, 2]}', null, 'hljs-'],
  ])('%s', async (_name, source, language, cls) => {
    const ed = open({ type: 'doc', content: [code(source, language)] });
    await vi.waitFor(() => expect(highlights(ed)).not.toEqual([]), { timeout: 15000 });
    const classes = highlights(ed).map((s) => s[2]);
    expect(classes.some((c) => String(c).includes(cls))).toBe(true);
    expect(classes.every((c) => String(c).split(' ').every((k) => k.startsWith('hljs-')))).toBe(true);
  });

  test('an empty registry tokenises nothing', async () => {
    const ed = open(fixture, false);
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(highlights(ed)).toEqual([]);
    const block = open({ type: 'doc', content: [code('const a = 1;', 'ts')] }).state.doc.firstChild!;
    expect(highlightCodeBlock(createLowlight(), block, 1)).toEqual([]);
  });

  test('after edits the set equals a fresh build: typing in a block, before blocks, a language change, a block removed', async () => {
    const ed = open(fixture);
    await settled(ed);
    const fresh = () => spans(buildCodeHighlights(ed.state.doc, 'codeBlock', codeLanguages));
    const codePositions = () => {
      const found: number[] = [];
      ed.state.doc.descendants((node, pos) => {
        if (node.type.name === 'codeBlock') found.push(pos);
        return true;
      });
      return found;
    };
    ed.view.dispatch(ed.state.tr.insertText('let b = "two"; ', codePositions()[0] + 1));
    expect(highlights(ed)).toEqual(fresh());
    ed.view.dispatch(ed.state.tr.insertText('much longer ', 1));
    expect(highlights(ed)).toEqual(fresh());
    ed.view.dispatch(ed.state.tr.setNodeMarkup(codePositions()[1], undefined, { language: 'python' }));
    expect(highlights(ed)).toEqual(fresh());
    const first = codePositions()[0];
    ed.view.dispatch(ed.state.tr.delete(first, first + ed.state.doc.nodeAt(first)!.nodeSize));
    expect(highlights(ed)).toEqual(fresh());
  });

  test('nothing is tokenised while the view is built; the blocks on screen come first, then the rest', async () => {
    const blocks: JSONContent[] = [];
    for (let i = 0; i < 60; i++) blocks.push(para(`paragraph ${i}`), code(`const v${i} = ${i};`, 'ts'));
    editor = new Editor({ extensions: createEditorExtensions({ highlight: true }), content: { type: 'doc', content: [...blocks, para('end')] } });
    const ed = editor;
    expect(highlights(ed)).toEqual([]);
    // The screen shows the document from its 41st block on.
    const onScreen = positionOfChild(ed, 40) + 1;
    ed.view.posAtCoords = () => ({ pos: onScreen, inside: -1, affinity: 1 });
    const slices: number[][] = [];
    const dispatch = ed.view.dispatch.bind(ed.view);
    ed.view.dispatch = (tr) => {
      const slice = tr.getMeta('lqCodeHighlightSlice') as [number][] | undefined;
      if (slice) slices.push(slice.map(([offset]) => offset));
      dispatch(tr);
    };
    await settled(ed);
    // From the block just above the screen's first.
    expect(slices[0][0]).toBe(positionOfChild(ed, 39));
    expect(slices.flat().sort((a, b) => a - b)).toEqual(Array.from({ length: 60 }, (_, i) => positionOfChild(ed, 2 * i + 1)));
  });

  test('a document set anew is highlighted by the idle slices, not all in its own transaction', async () => {
    const ed = open(fixture);
    await settled(ed);
    const blocks = Array.from({ length: 100 }, (_, i) => `para ${i}\n\n\`\`\`ts\nconst x${i} = ${i};\n\`\`\``).join('\n\n');
    ed.commands.setContent(blocks);
    // (Only the last block, touched again by the trailing paragraph the editor adds.)
    expect(highlights(ed).length).toBeLessThanOrEqual(2);
    await settled(ed);
    expect(highlights(ed).length).toBeGreaterThanOrEqual(200);
    ed.commands.setContent('short\n\n```sql\nSELECT 1;\n```');
    expect(highlights(ed)).toEqual(fresh(ed));
  });

  test('a long document is drawn in a few transactions, however many slices tokenise it', async () => {
    const blocks: JSONContent[] = [];
    for (let i = 0; i < 800; i++) blocks.push(para(`paragraph ${i}`), code(`function f${i}(a, b) {\n  return a + b * ${i};\n}`, 'js'));
    editor = new Editor({ extensions: createEditorExtensions({ highlight: true }), content: { type: 'doc', content: blocks } });
    const ed = editor;
    let drawn = 0;
    const dispatch = ed.view.dispatch.bind(ed.view);
    ed.view.dispatch = (tr) => {
      if (tr.getMeta('lqCodeHighlightSlice')) drawn++;
      dispatch(tr);
    };
    await vi.waitFor(() => expect(codeHighlightKey.getState(ed.state)?.behind).toBe(0), { timeout: 20000 });
    expect(highlights(ed)).toEqual(fresh(ed));
    // The blocks on screen, at most eight more, and what the last turn found.
    expect(drawn).toBeGreaterThan(1);
    expect(drawn).toBeLessThanOrEqual(10);
  }, 30000);

  test('edits made before the grammars were used are highlighted with the rest', async () => {
    const ed = open(fixture);
    ed.view.dispatch(ed.state.tr.insertText('let c = 3; ', 3 + ed.state.doc.firstChild!.nodeSize));
    ed.view.dispatch(ed.state.tr.insert(0, ed.schema.nodes.codeBlock.create({ language: 'py' }, ed.schema.text('def g(): pass'))));
    await settled(ed);
    expect(highlights(ed).length).toBeGreaterThan(10);
  });
});

function positionOfChild(ed: Editor, index: number): number {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += ed.state.doc.child(i).nodeSize;
  return pos;
}
