import { Editor, type JSONContent } from '@tiptap/core';
import { afterEach, describe, expect, test } from 'vitest';
import { createEditorExtensions } from './createEditorExtensions';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { PRESERVED_WHITESPACE_CLASS, PreservedWhitespace, preservedWhitespaceKey } from './preservedWhitespace';

const text = (t: string): JSONContent => ({ type: 'text', text: t });
const para = (...content: JSONContent[]): JSONContent => ({ type: 'paragraph', content });

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

/** An editor on screen holding `blocks`, with the caret at the very end (in a last, plain paragraph). */
function show(blocks: JSONContent[]): Editor {
  editor = new Editor({
    element: document.createElement('div'),
    extensions: [...createEditorExtensions(), PreservedWhitespace],
    content: { type: 'doc', content: [...blocks, para(text('caret here'))] },
  });
  editor.commands.setTextSelection(editor.state.doc.content.size - 1);
  return editor;
}

/** For each top-level block but the last: whether it keeps its white space. */
const preserved = (ed: Editor) =>
  [...ed.view.dom.children].slice(0, -1).map((el) => el.classList.contains(PRESERVED_WHITESPACE_CLASS));

describe('which blocks keep their white space', () => {
  test.each<[string, JSONContent, boolean]>([
    ['plain words', para(text('plain words here')), false],
    ['a doubled space', para(text('two  spaces')), true],
    ['a leading space', para(text(' leading')), true],
    ['a trailing space', para(text('trailing ')), true],
    ['a tab', para(text('a\tb')), true],
    ['a non-breaking space alone', para(text('a\u00a0b')), false],
    ['a line break', para(text('a'), { type: 'hardBreak' }, text('b')), true],
    ['a heading with a doubled space', { type: 'heading', attrs: { level: 2 }, content: [text('x  y')] }, true],
    ['a plain heading', { type: 'heading', attrs: { level: 2 }, content: [text('x y')] }, false],
    ['a code block (always preformatted)', { type: 'codeBlock', content: [text('a  b')] }, false],
  ])('%s', (_name, block, expected) => {
    expect(preserved(show([block]))).toEqual([expected]);
  });

  test('the block with the caret keeps its white space, and lets it go when the caret leaves', () => {
    const ed = show([para(text('first')), para(text('second'))]);
    expect(preserved(ed)).toEqual([false, false]);
    ed.commands.setTextSelection(3);
    expect(preserved(ed)).toEqual([true, false]);
    ed.commands.setTextSelection(ed.state.doc.content.size - 1);
    expect(preserved(ed)).toEqual([false, false]);
  });

  test('an edit elsewhere is decided afresh, also after the blocks before it moved', () => {
    const ed = show([para(text('first')), para(text('second')), para(text('third'))]);
    // Away from the caret: a doubled space typed into the second paragraph, then the first one grows.
    ed.view.dispatch(ed.state.tr.insertText('  x', 8));
    expect(preserved(ed)).toEqual([false, true, false]);
    ed.view.dispatch(ed.state.tr.insertText('longer ', 1));
    expect(preserved(ed)).toEqual([false, true, false]);
    // The doubled space taken out again.
    let pos = 0;
    ed.state.doc.descendants((node, p) => {
      if (node.isText && node.text!.includes('  ')) pos = p + node.text!.indexOf('  ');
    });
    ed.view.dispatch(ed.state.tr.delete(pos, pos + 2));
    expect(preserved(ed)).toEqual([false, false, false]);
  });
});

describe('kept up by changed ranges', () => {
  /** The places of the decorations in `state`'s set. */
  const places = (state: EditorState) =>
    preservedWhitespaceKey
      .getState(state)!
      .find()
      .map((d) => `${d.from}-${d.to}`)
      .sort();

  test('after many random edits the set is the one decided afresh over the whole document', () => {
    const ed = new Editor({
      extensions: [...createEditorExtensions({ highlight: false }), PreservedWhitespace],
      content: '# Title  here\n\nplain words\n\n- item one\n- item  two\n\n> quoted  text\n\n```\ncode  block\n```\n\nlast words ',
    });
    let seed = 7;
    const random = (n: number) => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff), seed % n);
    let state = EditorState.create({ doc: ed.state.doc, plugins: ed.extensionManager.plugins });
    for (let i = 0; i < 300; i++) {
      const texts: number[] = [];
      state.doc.descendants((node, pos) => {
        if (node.isText) for (let k = 0; k <= node.text!.length; k++) texts.push(pos + k);
      });
      if (!texts.length) break;
      const at = texts[random(texts.length)];
      const tr = state.tr;
      switch (random(8)) {
        case 0:
        case 1:
          tr.insertText([' ', '  ', 'x', '\t', 'y '][random(5)], at);
          break;
        case 2:
          tr.delete(at, Math.min(at + 1 + random(3), state.doc.content.size));
          break;
        case 3:
          if (state.doc.resolve(at).parent.type.name === 'paragraph') tr.split(at);
          break;
        case 4: {
          // Across a block boundary: joins or drops blocks.
          const to = texts[Math.min(texts.length - 1, texts.indexOf(at) + 3 + random(12))];
          if (to > at) tr.delete(at, to);
          break;
        }
        case 5: {
          // A new paragraph between top-level blocks.
          const $at = state.doc.resolve(at);
          const words = ['new words', 'new  words', ' lead', 'trail '][random(4)];
          tr.insert($at.before(1), state.schema.nodes.paragraph.create(null, state.schema.text(words)));
          break;
        }
        default:
          tr.setSelection(TextSelection.create(state.doc, at)).insertText('z');
      }
      try {
        state = state.apply(tr);
      } catch {
        continue;
      }
      if (i % 10 === 0 || i === 299) {
        const fresh = EditorState.create({ doc: state.doc, plugins: state.plugins });
        expect(places(state), `after edit ${i}`).toEqual(places(fresh));
      }
    }
    expect(state.doc.childCount).toBeGreaterThan(5);
    expect(places(state).length).toBeGreaterThan(2);
    ed.destroy();
  });
});
