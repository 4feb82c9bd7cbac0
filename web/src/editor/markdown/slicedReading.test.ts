import { createRequire } from 'node:module';
import { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { afterAll, describe, expect, test } from 'vitest';
import { createEditorExtensions } from '../createEditorExtensions';
import type { MarkdownStorage } from './markdownExtension';

const require = createRequire(import.meta.url);
const spec: { tests: { markdown: string }[] } = require('commonmark-spec');

const editor = new Editor({ element: null, extensions: createEditorExtensions({ highlight: false }) });
afterAll(() => editor.destroy());
const reader = (editor.storage as unknown as Record<string, MarkdownStorage>).markdown.parser;

/** The document read a slice of about `chars` characters at a time, the footnotes last. */
function readSliced(markdown: string, chars: number): { nodes: PMNode[]; slices: number; exact: boolean; reread: PMNode[] } {
  const sliced = reader.readInSlices(markdown);
  const nodes: PMNode[] = [];
  let slices = 0;
  while (!sliced.done) {
    nodes.push(...sliced.next(chars));
    slices++;
  }
  const end = sliced.end();
  nodes.push(...end.tail);
  return { nodes, slices, exact: end.exact, reread: end.reread() };
}

/** Top-level blocks of the whole read, as JSON, to compare block by block. */
const blocks = (nodes: readonly PMNode[]) => nodes.map((n) => JSON.stringify(n.toJSON()));
const whole = (markdown: string) => {
  const out: PMNode[] = [];
  reader.read(markdown).forEach((n) => out.push(n));
  return blocks(out);
};

const repeat = (text: string, times: number) => Array.from({ length: times }, (_, i) => text.replaceAll('#N', String(i))).join('\n\n');

describe('a text read in slices gives the whole read, block by block', () => {
  test.each([
    ['paragraphs and headings', repeat('# Heading #N\n\nA paragraph #N with **bold** and *soft*\nline breaks.', 30)],
    ['loose and tight lists', repeat('- a #N\n- b\n\n  still b\n- c\n\n1. one\n2. two\n\n* star\n\nafter', 20)],
    ['nested lists and quotes', repeat('- a\n  - b\n    > q #N\n\n    > q2\n\n> quote\nlazy\n\n> second quote', 20)],
    ['fences holding blank lines and list marks', repeat('```js\nfunction f#N() {\n\n- not a list\n\nreturn 1;\n}\n```\n\n~~~\n\n~~~', 20)],
    ['indented code', repeat('Para #N\n\n    code\n\n    more code\n\nafter', 20)],
    ['tables', repeat('| a | b |\n|:-|-:|\n| #N | `x\\|y` |\n\n|x|\n|-|', 20)],
    ['HTML blocks holding blank lines', repeat('<pre>\n#N\n\nstill pre\n</pre>\n\n<div>\ndiv #N\n</div>\n\n<!--\n\ncomment\n\n-->\n\ntext', 20)],
    ['sized images standing alone', repeat('<img src="a#N.png" width="30">\n\n<img src="b.png" width="5">\n\ntext', 20)],
    ['front matter', '---\ntitle: x\n\nmore: y\n---\n\n' + repeat('Body #N', 40)],
    ['a rule that is not front matter', repeat('text #N\n\n---\n\nmore', 20)],
    ['footnotes referenced early, defined late', repeat('See[^n#N] and[^x].', 20) + '\n\n' + repeat('[^n#N]: Note #N\n\n    with more', 20) + '\n\n[^x]: Shared\n\n[^unused]: never'],
    ['reference links defined at the end', repeat('A [link][r#N], [r1] and [missing][].', 30) + '\n\n' + repeat('[r#N]: https://example.org/#N "T#N"', 30)],
    ['definitions inside lists, quotes and footnotes', repeat('- [a#N]\n\n> [b#N]', 10) + '\n\n' + repeat('- [a#N]: /a#N\n\n> [b#N]: /b#N', 10) + '\n\n[c]\n\nx[^f]\n\n[^f]: [c]: /c'],
    ['definitions no link uses, kept where they stand', repeat('[//]: # (note #N)\n\ntext #N [r#N]\n\n[spare#N]: /s "t"', 20) + '\n\n' + repeat('[r#N]: /r#N', 20)],
    ['task lists and mixed items', repeat('- [ ] open #N\n- [x] done\n- plain\n\n1. [ ] ordered', 20)],
    ['setext headings and hard breaks', repeat('Title #N\n===\n\nline  \nbreak\\\nend', 20)],
    ['a fence left open at the end', repeat('para #N', 20) + '\n\n```\nopen\n\nfence'],
    ['blank lines with spaces and CRLF', repeat('a #N\r\n  \r\n\r\nb\r\n\r\n- x\r\n\r\ny', 20)],
  ])('%s', (_name, markdown) => {
    const expected = whole(markdown);
    for (const chars of [1, 40, 300, 5000]) {
      const { nodes, exact } = readSliced(markdown, chars);
      expect(exact).toBe(true);
      expect(blocks(nodes)).toEqual(expected);
    }
  });

  test('the slices are many where blocks allow', () => {
    expect(readSliced(repeat('Paragraph #N', 100), 20).slices).toBeGreaterThan(30);
  });

  test('every CommonMark example, sliced as finely as it goes', () => {
    const text = spec.tests.map((t) => t.markdown).join('\n\n');
    const { nodes, exact, reread } = readSliced(text, 1);
    const expected = whole(text);
    // The examples show definitions inside code: the slices may be read with a wrong one, the
    // reread never.
    expect(blocks(reread)).toEqual(expected);
    if (exact) expect(blocks(nodes)).toEqual(expected);
  });
});

describe('a definition kept while no link had used it, then used further down', () => {
  test.each([
    ['standing alone', '[x#N]: /a\n\ntext\n\n[x#N]'],
    ['inside a footnote', 'y[^f#N]\n\n[^f#N]: [c#N]: /c\n\n[c#N]'],
  ])('%s: the slices are found out, and the reread drops it', (_name, markdown) => {
    const text = repeat(markdown, 5);
    const { exact, reread } = readSliced(text, 1);
    expect(exact).toBe(false);
    expect(blocks(reread)).toEqual(whole(text));
  });
});

test('a used definition that a later task box shows as a link stays', () => {
  const text = '[x]: /x\n\n[x] text\n\n' + repeat('para #N', 5) + '\n\n- [x] box';
  const { nodes, exact, reread } = readSliced(text, 1);
  expect(whole(text)[0]).toContain('linkDefinition');
  expect(blocks(reread)).toEqual(whole(text));
  expect(!exact || blocks(nodes).join() === whole(text).join()).toBe(true);
});

describe('definitions that are not what they look like', () => {
  test.each([
    ['in a fence', '[x]\n\n```\n[x]: /fake\n```\n\ntext'],
    ['in an HTML block', '[x]\n\n<div>\n[x]: /fake\n</div>\n\ntext'],
    ['after a paragraph line', '[x]\n\ntext\n[x]: /fake'],
    ['a later duplicate', '[x]\n\n```\n[x]: /fake\n```\n\n[x]: /real'],
    // A definition a link used goes, unless a second definition of its label or a task box made a link of it keeps it.
    ['a used definition defined again further down', '[x#N] and [d#N]\n\n[d#N]: /a\n\n[d#N]: /b'],

  ])('%s: the slices read with them are found out, and the reread is exact', (_name, markdown) => {
    const text = repeat(markdown, 5);
    const { nodes, exact, reread } = readSliced(text, 1);
    const expected = whole(text);
    expect(blocks(reread)).toEqual(expected);
    // Slices read wrongly are never reported exact.
    expect(!exact || blocks(nodes).join() === expected.join()).toBe(true);
  });
});
