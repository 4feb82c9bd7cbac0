import { describe, expect, test } from 'vitest';
import { editorToMarkdown } from './conversions';
import { doc, p } from '../test/builder';
import { editorsForTests, press, select, typeText } from '../test/keys';
import { normalizeMarkdown } from '../normalizeMarkdown';

const open = editorsForTests();

// A line typed after Shift+Enter is part of its paragraph: it is saved so
// that opening the file again gives the same paragraph, not a heading, a
// list or a quotation that ends it.
describe('a line typed after a line break stays in its paragraph', () => {
  test.each([
    ['# not a heading', 'Line one\\\n\\# not a heading'],
    ['- not an item', 'Line one\\\n\\- not an item'],
    ['+ not an item', 'Line one\\\n\\+ not an item'],
    ['> not a quotation', 'Line one\\\n\\> not a quotation'],
    ['1. not an item', 'Line one\\\n1\\. not an item'],
    ['===', 'Line one\\\n\\==='],
  ])('%s', (typed, markdown) => {
    const start = doc(p('<c>'));
    const editor = open(start);
    select(editor, start.tag.c);
    typeText(editor, 'Line one');
    press(editor, 'Shift-Enter');
    typeText(editor, typed);
    const saved = editorToMarkdown(editor);
    expect(saved).toBe(markdown);
    expect(normalizeMarkdown(saved)).toBe(saved);
    expect(JSON.stringify(open(saved).getJSON())).toBe(JSON.stringify(editor.getJSON()));
  });
});
