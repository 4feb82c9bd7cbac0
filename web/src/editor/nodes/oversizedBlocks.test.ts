import { Editor } from '@tiptap/core';
import { afterEach, describe, expect, test } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { createEditorExtensions } from '../createEditorExtensions';
import { MAX_INLINE_PIECES, MAX_TABLE_CELLS, MAX_TABLE_COLUMNS } from '../markdown/oversizedBlockRules';

const row = (columns: number, cell: (i: number) => string) => `|${Array.from({ length: columns }, (_, i) => cell(i)).join('|')}|`;
const table = (columns: number, rows = 2) =>
  [row(columns, (i) => `h${i}`), row(columns, () => '---'), ...Array.from({ length: rows }, (_, r) => row(columns, (i) => `c${r} *${i}*`))].join('\n');
/** A paragraph of `spans` code spans with text between them: two inline pieces each. */
const codeSpans = (spans: number) => `${'`a` b '.repeat(spans).trimEnd()}`;

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function open(markdown: string): Editor {
  editor = new Editor({ element: document.createElement('div'), extensions: createEditorExtensions({ highlight: false }), content: markdown });
  return editor;
}

const blockTypes = (ed: Editor) => {
  const types: string[] = [];
  ed.state.doc.forEach((node) => types.push(node.type.name));
  return types;
};

describe('a block too large to lay out as structure is kept as its text and saved as it stands', () => {
  test.each([
    ['a table one column too wide', table(MAX_TABLE_COLUMNS + 1), 'oversizedBlock'],
    ['a table of the most columns', table(MAX_TABLE_COLUMNS), 'table'],
    ['a table of too many cells', table(10, MAX_TABLE_CELLS / 10), 'oversizedBlock'],
    ['a paragraph of one inline piece too many', codeSpans(MAX_INLINE_PIECES / 2 + 1), 'oversizedBlock'],
    ['a paragraph of the most inline pieces', codeSpans(MAX_INLINE_PIECES / 2), 'paragraph'],
  ])('%s', (_name, block, kept) => {
    const markdown = `# Before\n\n${block}\n\nAfter *it*`;
    const ed = open(markdown);
    expect(blockTypes(ed)).toEqual(['heading', kept, 'paragraph']);
    if (kept === 'oversizedBlock') {
      expect(ed.state.doc.child(1).textContent).toBe(block);
      expect(editorToMarkdown(ed)).toBe(markdown);
    }
  });

  test('inside a quotation or a list the block keeps its structure', () => {
    const wide = table(MAX_TABLE_COLUMNS + 1, 1);
    const ed = open(`> ${wide.split('\n').join('\n> ')}\n\n- ${codeSpans(MAX_INLINE_PIECES)}`);
    expect(blockTypes(ed)).toEqual(['blockquote', 'bulletList']);
  });
});

describe('documents of one construct repeated far past what a writer types show few elements', () => {
  // Before, each of these laid out tens of thousands of elements: minutes of work for the view.
  test.each([
    ['100,000 backticks and 25,000 code spans in one line', `${'`'.repeat(100000)}${'`a'.repeat(25000)}`],
    ['a table 5,000 columns wide', table(5000, 12)],
  ])('%s', (_name, markdown) => {
    const ed = open(markdown);
    expect(ed.view.dom.getElementsByTagName('*').length).toBeLessThan(10);
    expect(editorToMarkdown(ed)).toBe(markdown);
  });
});
