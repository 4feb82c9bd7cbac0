import { describe, expect, it } from 'vitest';
import { undo } from '@tiptap/pm/history';
import { editorToMarkdown } from '../markdown/conversions';
import { editorsForTests } from '../test/keys';
import { setEditorMarkdown } from '../markdown/setEditorMarkdown';
import { commonPrefix, commonSuffix, replaceChangedBlocks } from './changedBlocks';

const open = editorsForTests();

const blocks = [
  '---\ntitle: x\n---',
  '# Title',
  'First paragraph with **bold** text.',
  '- one\n- two',
  '```js\nlet a = 1;\n```',
  '> quoted',
  'Middle paragraph.',
  '1. first\n2. second',
  'Closing paragraph.',
  'Last words.',
];
const markdown = blocks.join('\n\n');

/** The document of an editor showing `markdown` once the whole of `now` is loaded into it. */
function readWhole(now: string) {
  const editor = open(markdown);
  setEditorMarkdown(editor, now);
  return editor.state.doc.toJSON();
}

/** An edit of the text: `find` replaced by `put` (the first occurrence). */
const edit = (find: string, put: string) => (text: string) => {
  expect(text).toContain(find);
  return text.replace(find, put);
};

describe('the text of source mode going back by the blocks that changed', () => {
  it.each([
    ['a letter typed in a paragraph', edit('Middle paragraph', 'Middle paragraphs'), true],
    ['a new block between two', edit('Middle paragraph.', 'Middle paragraph.\n\n## New heading'), true],
    ['two paragraphs joined by taking out the blank line', edit('quoted\n\nMiddle', 'quoted\nMiddle'), true],
    ['a list marker changed so two lists join', edit('1. first\n2. second', '- first\n- second'), true],
    ['the front matter edited', edit('title: x', 'title: y'), true],
    ['the last words edited', edit('Last words.', 'Last word.'), true],
    ['a paragraph indented under the list before it', edit('```js', '  more\n\n```js'), true],
    ['an unclosed fence opened in the middle, taking in the rest', edit('Middle paragraph.', '```\nMiddle paragraph.'), true],
    ['a block quote left open into the next block', edit('> quoted', '- item'), true],
    ['a link reference defined', edit('Middle paragraph.', '[x]: https://example.org'), false],
  ])('%s', (_, change, byBlocks) => {
    const editor = open(markdown);
    const before = editorToMarkdown(editor);
    const now = change(before);
    const doc = editor.state.doc;
    const took = replaceChangedBlocks(editor, before, now);
    expect(took).toBe(byBlocks);
    if (!took) {
      expect(editor.state.doc).toBe(doc);
      return;
    }
    // As the whole text reads, and one step to undo.
    expect(editor.state.doc.toJSON()).toEqual(readWhole(now));
    undo(editor.state, editor.view.dispatch);
    expect(editor.state.doc.eq(doc)).toBe(true);
  });

  it('reads the blocks around each of several changes, apart and meeting', () => {
    const editor = open(markdown);
    const before = editorToMarkdown(editor);
    const edits: [string, string][] = [
      ['First paragraph', 'First changed paragraph'],
      ['- two', '- two\n- three'],
      ['Middle paragraph.', 'Middle.'],
      ['Last words.', 'Last words, more.'],
    ];
    let now = before;
    const ranges = [];
    let grow = 0;
    for (const [find, put] of edits) {
      const at = before.indexOf(find);
      now = now.replace(find, put);
      ranges.push({ fromA: at, toA: at + find.length, fromB: at + grow, toB: at + grow + put.length });
      grow += put.length - find.length;
    }
    const doc = editor.state.doc;
    // Ranges that do not say what changed are not taken.
    const wrong = ranges.map((r) => ({ ...r, fromA: r.fromA + 1, fromB: r.fromB + 1 }));
    const other = open(markdown);
    expect(replaceChangedBlocks(other, before, now, wrong)).toBe(true);
    expect(other.state.doc.toJSON()).toEqual(readWhole(now));
    expect(replaceChangedBlocks(editor, before, now, ranges)).toBe(true);
    expect(editor.state.doc.toJSON()).toEqual(readWhole(now));
    undo(editor.state, editor.view.dispatch);
    expect(editor.state.doc.eq(doc)).toBe(true);
  });

  it('changes nothing when the text given is not what the editor writes', () => {
    const editor = open(markdown);
    const doc = editor.state.doc;
    expect(replaceChangedBlocks(editor, markdown + 'x', markdown)).toBe(false);
    expect(editor.state.doc).toBe(doc);
  });

  it.each([
    ['', '', 0, 0],
    ['abc', 'abc', 3, 0],
    ['abcdef', 'abXdef', 2, 3],
    ['a'.repeat(5000) + 'b' + 'c'.repeat(3000), 'a'.repeat(5000) + 'cc' + 'c'.repeat(3000), 5000, 3000],
  ])('common start and end of %#', (a, b, prefix, suffix) => {
    const p = commonPrefix(a, b);
    expect(p).toBe(prefix);
    expect(commonSuffix(a, b, Math.min(a.length, b.length) - p)).toBe(suffix);
  });
});
