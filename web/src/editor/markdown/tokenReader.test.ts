import { createRequire } from 'node:module';
import { afterAll, describe, expect, test } from 'vitest';
import { createReaderPair, firstDifference, withoutTrailingBreaks } from './readerComparison';

const require = createRequire(import.meta.url);
const spec: { tests: { markdown: string; number: number; section: string }[] } = require('commonmark-spec');

const readers = createReaderPair();
afterAll(() => readers.destroy());

/** Examples the token reader reads differently on purpose, and how. */
const improved: Record<number, string> = {
  39: 'line breaks given as character references are spaces in the text, not hard breaks',
  129: 'a code block of blank lines keeps its text',
};

/** The documents of both readers, hard breaks ending a textblock left out (the HTML reader added some after tight items). */
function difference(markdown: string): string | null {
  return firstDifference(withoutTrailingBreaks(readers.viaTokens(markdown)), withoutTrailingBreaks(readers.viaHtml(markdown)));
}

describe('the token reader reads the CommonMark examples into the same documents as the HTML reader', () => {
  test.each(spec.tests.filter((t) => !(t.number in improved)).map((t) => [t.number, t.section, t.markdown] as const))(
    'example %i (%s)',
    (_n, _section, markdown) => {
      expect(difference(markdown)).toBeNull();
    },
  );
});

describe('the token reader reads the dialect into the same documents as the HTML reader', () => {
  test.each([
    ['task list', '- [ ] open\n- [X] done\n  - nested\n- [x]  two spaces'],
    ['mixed task and bullet items', '- [ ] a\n- b\n- [x] c'],
    ['ordered task items', '1. [ ] a\n2. b'],
    ['loose task list', '- [ ] a\n\n- [ ] *b*'],
    ['task box before code', '- [ ] `x`'],
    ['tight and loose lists', '- a\n- b\n\n1. x\n\n2. y\n\n* > q\n\n  p'],
    ['ordered list from 0 and 12', '0. a\n\n\n12) b'],
    ['table with alignment, empty cells and marks', '| a | **b** | c |\n|:-|:-:|-:|\n| | `x\\|y` | [l](u) |\n| 1 |'],
    ['footnotes', 'x[^1] y[^b]\n\n[^b]: B\n\n    more\n\n[^1]: one\n\n[^u]: unused\n\n[^e]:'],
    ['footnote starting with a list', 'x[^1]\n\n[^1]: - a'],
    ['wikilinks', '[[a]] [[b|c]] [[d|]] **[[e]]** [x [[f]] y](u)'],
    ['frontmatter', '---\na: 1\n\n---\n\n# h'],
    ['empty and blank frontmatter', '---\n---\n\n---\n\n\n---'],
    ['raw HTML', '<div>\n<b>x</b>\n</div>\n\na <i>b</i> <!-- c --> d\n\n<!-- x -->'],
    ['sized images', '<img src="a.png" width="30">\n\n  <img alt="&quot;x&quot;" src="b.png" height=20>  \n\nx <img src="c.png" width="5"> y'],
    ['images', '![a *b* `c`](x.png "t") [![in](i.png)](l) ![](e.png) ![1](2 "3")'],
    ['links', '[a](u "t") <http://x.y> [b]() [c](javascript:x) [`d`](v) **[e](w)**'],
    ['code blocks', '```js title\nx\n```\n\n~~~\n~~~\n\n    indented'],
    ['hard breaks', 'a  \nb\\\nc'],
    ['entities and escapes', '&copy; \\* &lt;b&gt; &amp;'],
    ['blocks in items', '- ```\n  x\n  ```\n- > q\n- # h\n- ---'],
    ['empty items and quotes', '-\n- \n\n>\n\n1.'],
  ])('%s', (_name, markdown) => {
    expect(difference(markdown)).toBeNull();
  });
});

describe('where the token reader differs from the HTML reader on purpose', () => {
  test.each([
    ['a code block of blank lines keeps its text', '```\n\n\n```', 'doc/0 (codeBlock): 1 children ≠ 0; first extra {"type":"text","text":"\\n"}'],
    ['a line break given as a character reference is a space', 'a&#10;b', 'doc/0/0: text "a b" ≠ "a"'],
    ['frontmatter of one blank line keeps it', '---\n\n\n---', 'doc/0 (frontmatter): 1 children ≠ 0; first extra {"type":"text","text":"\\n"}'],
  ])('%s', (_name, markdown, how) => {
    expect(difference(markdown)).toBe(how);
  });
});
