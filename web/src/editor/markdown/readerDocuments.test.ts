import { createRequire } from 'node:module';
import { describe, expect, test } from 'vitest';
import { createStandaloneReader } from '../standaloneReader';

const require = createRequire(import.meta.url);
const spec: { tests: { markdown: string; number: number; section: string }[] } = require('commonmark-spec');

// The documents the reader gives, as stored when the token reader replaced
// the reader through markdown-it's HTML (both gave these documents, but for
// the improvements listed in the snapshot file's history). A change here is a
// change of what opening a file shows.
const reader = createStandaloneReader();
const read = (markdown: string) => JSON.stringify(reader.read(markdown).toJSON());

describe('the reader gives the stored documents for the CommonMark examples', () => {
  test.each(spec.tests.map((t) => [t.number, t.section, t.markdown] as const))('example %i (%s)', (_n, _section, markdown) => {
    expect(read(markdown)).toMatchSnapshot();
  });
});

describe('the reader gives the stored documents for the dialect', () => {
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
    ['frontmatter of one blank line', '---\n\n\n---'],
    ['raw HTML', '<div>\n<b>x</b>\n</div>\n\na <i>b</i> <!-- c --> d\n\n<!-- x -->'],
    ['sized images', '<img src="a.png" width="30">\n\n  <img alt="&quot;x&quot;" src="b.png" height=20>  \n\nx <img src="c.png" width="5"> y'],
    ['images', '![a *b* `c`](x.png "t") [![in](i.png)](l) ![](e.png) ![1](2 "3")'],
    ['links', '[a](u "t") <http://x.y> [b]() [c](javascript:x) [`d`](v) **[e](w)**'],
    ['code blocks', '```js title\nx\n```\n\n~~~\n~~~\n\n    indented'],
    ['a code block of blank lines', '```\n\n\n```'],
    ['hard breaks', 'a  \nb\\\nc'],
    ['entities and escapes', '&copy; \\* &lt;b&gt; &amp; a&#10;b'],
    ['blocks in items', '- ```\n  x\n  ```\n- > q\n- # h\n- ---'],
    ['empty items and quotes', '-\n- \n\n>\n\n1.'],
  ])('%s', (_name, markdown) => {
    expect(read(markdown)).toMatchSnapshot();
  });
});
