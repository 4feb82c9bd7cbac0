import MarkdownIt from 'markdown-it';
import footnotePlugin from 'markdown-it-footnote';
import taskListPlugin from 'markdown-it-task-lists';
import { describe, expect, test } from 'vitest';
import { shownMarkdown } from '../test/shownMarkdown';
import { lost, visibleReading } from '../fidelity/visibleReading';
import { normalizeMarkdown } from '../normalizeMarkdown';

// Each case: Markdown read, then the Markdown written back, which a second
// save writes unchanged. A case with one text must come back unchanged.
type Case = [name: string, input: string, output?: string];

function table(cases: Case[]) {
  test.each(cases)('%s', (_name, input, output) => {
    const once = normalizeMarkdown(input);
    expect(once).toBe(output ?? input);
    expect(normalizeMarkdown(once)).toBe(once);
  });
}

describe('blocks', () => {
  table([
    ['empty document', '', ''],
    ['paragraphs one blank line apart', 'a\n\n\n\nb', 'a\n\nb'],
    ['wrapped paragraph joins with a space', 'one\ntwo\nthree', 'one two three'],
    ['soft break after emphasis keeps the space', '*a*\nb', '*a* b'],
    ['soft break after code keeps the space', '`a`\nb', '`a` b'],
    ['ATX headings', '# one\n\n###### six'],
    ['setext heading becomes ATX', 'Title\n=====\n\nSub\n---', '# Title\n\n## Sub'],
    ['heading text is not block-escaped', '# - x'],
    ['blockquote', '> a\n>\n> b'],
    ['lazy blockquote line joins', '> a\nb', '> a b'],
    ['nested blockquote', '> > a'],
    ['thematic breaks', 'a\n\n***\n\n___', 'a\n\n---\n\n---'],
    ['rule at the top is not written as a frontmatter fence', '___\n\na\n\n---', '***\n\na\n\n---'],
    ['rule at the top before a quoted rule', '___\n\n> ---', '---\n\n> ---'],
    ['rule at the top with no later rule', '***\n\na', '---\n\na'],
    ['rule at the top before a rule inside code', '***\n\n```\n---\n```'],
    ['frontmatter keeps a leading blank line', '---\n\na\n---'],
    ['closing hashes in heading text stay text', '# a \\#\\#', '# a \\##'],
    ['hard break with two spaces', 'a  \nb', 'a\\\nb'],
    ['hard break with backslash', 'a\\\nb'],
  ]);
});

describe('lists', () => {
  table([
    ['bullet markers become hyphens', '* a\n* b', '- a\n- b'],
    ['adjacent bullet lists stay apart', '* a\n+ b', '- a\n\n\n* b'],
    ['three adjacent bullet lists stay apart', '* a\n+ b\n- c', '- a\n\n\n* b\n\n\n- c'],
    ['tight bullet list', '- a\n- b'],
    ['loose bullet list stays loose', '- a\n\n- b'],
    ['continuation lines indented two', '- a\n\n  b'],
    ['nested list', '- a\n  - b'],
    ['ordered list from its start', '3. a\n4. b'],
    ['ordered list from 0', '0. a\n1. b'],
    ['ordered numbers right-aligned', '9. a\n10. b', ' 9. a\n10. b'],
    ['paren delimiter read, dot written', '1) a\n2) b', '1. a\n2. b'],
    ['adjacent ordered lists alternate delimiters', '1. a\n\n\n1) b'],
    ['task list', '- [ ] open\n- [x] done'],
    ['upper-case X is checked', '- [X] done', '- [x] done'],
    ['loose task list written tight', '- [ ] a\n\n- [ ] b', '- [ ] a\n- [ ] b'],
    ['task item with nested list', '- [ ] a\n  - b'],
    ['item starting with a fence', '- ```\n  x\n  ```'],
    ['item starting with a quotation', '- > q'],
    ['item starting with a nested list', '* * a', '- - a'],
    ['item starting with a heading', '- # h'],
    ['ordered item starting with a fence', '1. ```js\n   x\n   ```\n2. b'],
    ['empty item', '- a\n-\n- c', '- a\n- \n- c'],
    ['item starting with a rule', '- a\n- * * *', '- a\n- ___'],
    ['tight item with a heading and a paragraph', '- # a\n- b\n  ---\n  c', '- # a\n- ## b\n  c'],
    ['tight item with a paragraph and a fence', '- a\n  ```\n  x\n  ```\n- b'],
    ['tight item with a paragraph and a quotation', '- a\n  > q\n- b'],
    ['tight item with adjacent sublists', '- a\n  - b\n  * c\n- d'],
    ['tight item with adjacent ordered sublists', '- a\n  1. b\n  1) c\n- d'],
    ['tight item with a quotation and a fence', '- a\n  > b\n  ```\n  c\n  ```\n- d'],
    ['item paragraph before an ordered list not from 1', '- a\n\n  2. b', '- a\n\n  2. b'],
    ['empty task item', '- [ ] \n- [x] a'],
    ['empty task items alone', '- [ ]\n  - [X]', '- [ ] \n  - [x] '],
    ['bullet item before task items', '- b\n- [x] a'],
    ['tight item with a paragraph and an HTML comment', '* a\n* b\n  <!-- c -->\n* d', '- a\n- b\n  <!-- c -->\n- d'],
    ['tight item with a paragraph and an HTML block', '- a\n  <div>\n  x\n- b'],
    ['tight item with an empty quotation and a paragraph', '- >\n  a\n- b', '- > \n  a\n- b'],
    ['tight item with a quotation ending in a heading and a paragraph', '- > # h\n  a\n- b'],
    ['tight item with an empty last subitem and a paragraph', '- 9.\n  a\n- b', '- 9. \n  a\n- b'],
    ['tight item with a closed HTML comment and a paragraph', '- <!-- c -->\n  a\n- b'],
    ['indented HTML block after a list stays out of it', ' 1. a\n\n   <hr>', '1. a\n\n<hr>'],
    ['item with a sized image then a quotation keeps the blank line', '- <img src="a.png" width="3">\n\n  > q'],
    ['tight item with a subitem of only a task box and a paragraph', '- - [ ]\n\n  a', '- - [ ] \n\n  a'],
  ]);
});

describe('inline', () => {
  table([
    ['emphasis and strong', '*a* **b** ~~c~~'],
    ['underscores become asterisks', '_a_ __b__', '*a* **b**'],
    ['nested marks', '***a***', '***a***'],
    ['intraword underscore stays', 'snake_case_name'],
    ['escaped double underscores stay text', '\\_\\_init\\_\\_'],
    ['double underscore inside a word stays text', 'a\\_\\_b'],
    ['specials escaped', '\\*a\\* \\_b\\_ \\`c\\` \\[d\\] \\~e\\~ \\\\'],
    ['inline code', '`a*b_c`'],
    ['code holding a backtick', '`` a`b ``'],
    ['code holding a double backtick run', '``` a``b ```'],
    ['link', '[text](http://e.com)'],
    ['link with title', '[text](http://e.com "T \\"x\\"")'],
    ['link with parentheses', '[a](http://e.com/a\\(b\\))'],
    ['autolink kept in angle brackets', '<https://e.com/~a_b*c>'],
    ['reference link written inline', '[a][r]\n\n[r]: http://e.com', '[a](http://e.com)'],
    ['link with a scheme outside the default list keeps its target', '[a](obsidian://open?x=1)'],
    ['script link stays text', '[a](javascript:alert(1))', '\\[a\\](javascript:alert(1))'],
    ['less-than and ampersand written as typed', 'a < b & c > d'],
    ['entity read as its character', '&copy; &#65;', '© A'],
    ['escaped entity stays text', '\\&amp; and \\&#65;'],
    ['escaped tag stays text', '\\<b\\>', '\\<b>'],
    ['escaped less-than before a name stays text', 'Maybe\\<void>'],
    ['entity less-than before a name stays text', 'Maybe&lt;void&gt;', 'Maybe\\<void>'],
    ['closing-tag-like text stays text', '\\</b>'],
    ['comment-like text stays text', '\\<!-- x -->'],
    ['declaration-like text stays text', '\\<!DOCTYPE x>'],
    ['processing-like text stays text', '\\<?x?>'],
    ['less-than before a digit or space as typed', 'a <3 and a < b'],
    ['autolink-like text stays text', '\\<http://e.com> \\<a@b.c>'],
    ['block-start hyphen escaped', '\\- a'],
    ['block-start number escaped', '1\\. a'],
    ['block-start number with paren escaped', '1\\) a'],
    ['block-start hash escaped', '\\# a'],
    ['block-start plus escaped', '\\+ a'],
    ['block-start quote escaped', '\\> a'],
    ['strong that cannot close stays text', '**a:**b', '\\*\\*a:\\*\\*b'],
    ['bold italic word then italic text', '_**NOTE**: see `x` here_', '***NOTE**: see `x` here*'],
    ['closing run longer than the opening one', '***NOTE****: a', '***NOTE***\\*: a'],
    ['empty link kept', 'x [](http://e.com) y'],
    ['link of white space kept', '[ ](http://e.com "t")'],
    ['link of line-break references kept as spaces', '[&#10;&#10;](u)\n=', '# [  ](u)'],
    ['empty destination before a title', '[a](<> "t") [b](<> (u))', '[a](<> "t") [b](<> "u")'],
    ['nested image in a linked image: its description as shown', '[![a ![b](c)](d)](e)', '[![a b](d)](e)'],
  ]);
});

describe('inline code with other formatting', () => {
  table([
    ['link whose text is code', '[`docs`](http://e.com)'],
    ['reference link whose text is code keeps its address', '[`a`][r]\n\n[r]: http://e.com', '[`a`](http://e.com)'],
    ['code beside text in one link', '[see `a` here](http://e.com)'],
    ['bold around code', '**`x`**'],
    ['italic and strike around code', '*`x`* ~~`y`~~'],
    ['bold code then plain code stay two spans', '**`a`**`b`'],
    ['code in bold beside bold text', '**a `b` c**'],
    ['code with a space on one side only', '` x` and `y `'],
    ['code with a leading space after a space', 'a ` x`'],
    ['code with a trailing space before a space', '`x ` a'],
  ]);
});

describe('code blocks', () => {
  table([
    ['fence with language', '```js\nlet a = 1;\n```'],
    ['tilde fence becomes backticks', '~~~\nx\n~~~', '```\nx\n```'],
    ['indented code becomes a fence', '    x\n    y', '```\nx\ny\n```'],
    ['info string keeps the language only', '```ts title="a"\nx\n```', '```ts\nx\n```'],
    ['three backticks inside get a four-backtick fence', '````\n```\n````'],
    ['longest run decides the fence', '``````\n`````\n``\n``````'],
    ['empty code block', '```\n```'],
    ['final blank line of a code block kept', '```\na\n\n```'],
    ['code text is not escaped', '```\n*a* _b_ <c>\n```'],
    ['code block in a list', '- a\n\n  ```\n  x\n  ```'],
  ]);
});

describe('tables', () => {
  table([
    ['simple table', '| a | b |\n| --- | --- |\n| 1 | 2 |', '| a | b |\n| --- | --- |\n| 1 | 2 |'],
    ['alignment row', '| a | b | c |\n|---|:-:|--:|\n| 1 | 2 | 3 |', '| a | b | c |\n| --- | :---: | ---: |\n| 1 | 2 | 3 |'],
    ['left alignment', '| a |\n|:--|', '| a |\n| :--- |'],
    ['empty cell', '| a | b |\n|---|---|\n|  | x |', '| a | b |\n| --- | --- |\n|  | x |'],
    ['escaped bar in a cell', '| a \\| b |\n|---|', '| a \\| b |\n| --- |'],
    ['several escaped bars in a cell', '| a \\| b \\|\\| c |\n|---|', '| a \\| b \\|\\| c |\n| --- |'],
    ['bar in code inside a cell', '| `a\\|b` |\n|---|', '| `a\\|b` |\n| --- |'],
    ['cell starting with a hyphen', '| \\- a |\n|---|', '| \\- a |\n| --- |'],
    ['marks inside cells', '| **a** | [b](http://e.com) |\n|---|---|', '| **a** | [b](http://e.com) |\n| --- | --- |'],
    ['table in a blockquote', '> | a |\n> |---|\n> | b |', '> | a |\n> | --- |\n> | b |'],
    ['wikilink with alias in a cell', '| [[a\\|b]] |\n|---|', '| [[a\\|b]] |\n| --- |'],
    ['hard break in a cell becomes an HTML break', '| a<br>b |\n|---|', '| a<br>b |\n| --- |'],
  ]);
});

describe('images', () => {
  table([
    ['image with alt and title', '![alt *x*](a.png "T")', '![alt x](a.png "T")'],
    ['image alt keeps escaped characters', '![a\\_b\\*](a.png)', '![a_b\\*](a.png)'],
    ['source with spaces percent-encoded', '![a](<my pic.png>)', '![a](my%20pic.png)'],
    ['source with escapes kept', '![a](my%20pic.png)'],
    ['non-ASCII source', '![a](bild-ä.png)', '![a](bild-%C3%A4.png)'],
    ['sized img tag becomes an image', '<img src="a.png" width="300">'],
    ['sized img tag keeps an empty alt', '<img src="a.png" alt="" width="30">'],
    ['sized img tag with alt and title', '<img src="a.png" alt="A" title="say &quot;hi&quot;" height="20">'],
    ['img tag without size stays inline HTML', 'x <img src="a.png"> y'],
    ['img tag with width 0 stays inline HTML', '<img src="a.png" width="0">'],
    ['img tag with another attribute stays inline HTML', '<img src="a.png" width="3" onerror="x">'],
    ['data image kept', '![a](data:image/png;base64,iVBORw0KGgo=)'],
    ['alt of two lines written on one', '![a\nb](i.png)\n=', '# ![a b](i.png)'],
    ['alt holding HTML keeps it as written', '![a <b>c</b> <!-- d -->](i.png)'],
    ['alt holding double brackets keeps them as written', '![[[p]] [[q|r]]](i.png)'],
    ['empty source before a title', '![a](<> "t")'],
    ['sized img tag with an empty source keeps it', '<img src="" width="3">'],
  ]);
});

describe('footnotes', () => {
  table([
    ['task item in a definition nested in another does not stop reading', '[^1]:>+ [^1]:\n    >+ [ ] _', '[^1]: \n\n[^1]: > - \n    > - [ ] \\_'],
    ['reference and definition', 'See[^1].\n\n[^1]: The note.'],
    ['definition moves to the end', '[^a]: first\n\nText[^a].', 'Text[^a].\n\n[^a]: first'],
    ['definitions in order of first reference', 'x[^b] y[^a]\n\n[^a]: A\n\n[^b]: B', 'x[^b] y[^a]\n\n[^b]: B\n\n[^a]: A'],
    ['unreferenced definition kept after referenced ones', '[^u]: unused\n\nx[^r]\n\n[^r]: used', 'x[^r]\n\n[^r]: used\n\n[^u]: unused'],
    ['reference without definition stays text', 'x[^none]', 'x\\[^none\\]'],
    ['two references to one label', 'a[^1] b[^1]\n\n[^1]: n'],
    ['second paragraph of a definition stays in it', 'x[^1]\n\n[^1]: one\n\n    two'],
    ['definition with a list after its paragraph', 'x[^1]\n\n[^1]: one\n\n    - a\n    - b'],
    ['inline footnote stays text', 'x^[note]', 'x^\\[note\\]'],
  ]);
});

describe('wikilinks', () => {
  table([
    ['target only', '[[Page]]'],
    ['target and alias', '[[Page|Shown]]'],
    ['two bars: alias is the rest', '[[a|b|c]]'],
    ['empty alias kept', '[[a|]]'],
    ['escaped bar separates', '[[a\\|b]]', '[[a|b]]'],
    ['empty brackets are not a wikilink', '[[]]', '\\[\\[\\]\\]'],
    ['line break inside is not a wikilink', '[[a\nb]]', '\\[\\[a b\\]\\]'],
  ]);
});

describe('frontmatter', () => {
  table([
    ['frontmatter block', '---\ntitle: x\ntags: [a, b]\n---\n\n# H'],
    ['empty frontmatter', '---\n---\n\ntext'],
    ['indentation kept', '---\na:\n  - b\n---'],
    ['blank last line kept', '---\na: 1\n\n---\n\ntext'],
    ['no closing line: a rule', '---\ntext', '---\n\ntext'],
    ['not at line 0: not frontmatter', 'x\n\n---\na\n---', 'x\n\n---\n\n## a'],
  ]);
});

describe('raw HTML', () => {
  table([
    ['comment block', '<!-- note -->\n\ntext'],
    ['multi-line HTML block', '<div>\n<p>x</p>\n</div>'],
    ['HTML block interrupts a paragraph', 'a\n<div>\nb\n</div>', 'a\n\n<div>\nb\n</div>'],
    ['inline tags around text', 'a <b>bold</b> c'],
    ['inline comment', 'a <!-- c --> b'],
    ['script is only text', '<script>alert(1)</script>'],
  ]);
});

// Each case: Markdown read, then its first save, whose own save must give the
// same text again; markdown-it (with the task-list and footnote plugins) shows
// the saved text as it shows the original, unless the case says why not.
type SaveCase = [name: string, input: string, saved: string, shownOtherwise?: string];

const stock = new MarkdownIt({ html: true }).use(footnotePlugin).use(taskListPlugin);

function savedTwice(cases: SaveCase[]) {
  test.each(cases)('%s', (_name, input, saved, shownOtherwise) => {
    expect(normalizeMarkdown(input)).toBe(saved);
    expect(normalizeMarkdown(saved)).toBe(saved);
    if (!shownOtherwise) expect(shownMarkdown(stock, saved)).toBe(shownMarkdown(stock, input));
    // What shows nothing stays too: every definition no link uses, and the footnotes shown.
    const before = visibleReading(input);
    const after = visibleReading(saved);
    expect(lost(before.unusedDefinitions, after.definitions)).toEqual([]);
    expect([...after.footnotes].sort()).toEqual([...before.footnotes].sort());
  });
}

describe('links and code of white space alone', () => {
  savedTwice([
    ['link whose text is a hard break keeps its address', '[  \n](http://x.com)', '[\\\n](http://x.com)'],
    ['link of two hard breaks in a quoted item', '> - [\\\n  \\\n](http://x.com "t")', '> - [\\\n>   \\\n>   ](http://x.com "t")'],
    ['link of a hard break after an exclamation mark', 'x! [\\\n](u)', 'x! [\\\n](u)'],
    ['code of a space at the start of a tight item', '- ` ` any descendant', '- ` ` any descendant'],
    ['code of two spaces at the start of a tight item', '- `  ` x\n- y', '- `  ` x\n- y'],
    ['code of a space at the start of a table cell', '| ` ` x |\n|---|', '| ` ` x |\n| --- |'],
  ]);
});

describe('ordered list numbers', () => {
  savedTwice([
    ['a sub-list first in a bullet item keeps item 10', '- 8. a\n  9. b\n  10. c', '- 8. a\n   9. b\n  10. c'],
    ['a sub-list first in an ordered item keeps item 10', '1. 8. a\n   9. b\n   10. c', '1. 8. a\n    9. b\n   10. c'],
    ['a sub-list after the item text is aligned', '- x\n\n  8. a\n  9. b\n  10. c', '- x\n\n   8. a\n   9. b\n  10. c'],
    ['numbers past nine digits repeat the largest', '999999999. a\n1. b', '999999999. a\n999999999. b'],
  ]);

  test('ten thousand items: the first ones padded by three spaces at most, their sub-lists under their text', () => {
    const numbers = Array.from({ length: 10_000 }, (_, i) => i + 1);
    const marker = (n: number) => ' '.repeat(Math.min(5 - String(n).length, 3)) + n + '. ';
    const input = numbers.map((n) => `${n}. x` + (n === 1 ? '\n   - y' : '')).join('\n');
    const saved = numbers.map((n) => `${marker(n)}x` + (n === 1 ? '\n      - y' : '')).join('\n');
    expect(normalizeMarkdown(input)).toBe(saved);
    expect(normalizeMarkdown(saved)).toBe(saved);
    expect(stock.render(saved)).toBe(stock.render(input));
  });
});

describe('tight items holding tables, rules and HTML blocks', () => {
  savedTwice([
    ['a table under the item text', '- a\n  | x |\n  |---|\n  | y |\n- b', '- a\n  | x |\n  | --- |\n  | y |\n- b'],
    ['a rule under the item text', '- a\n  ***\n- b', '- a\n  ___\n- b'],
    ['a rule under a sub-list', '- a\n  - b\n  ***\n- c', '- a\n  - b\n  ___\n- c'],
    ['text under a rule', '- a\n  ***\n  b\n- c', '- a\n  ___\n  b\n- c'],
    ['text under an HTML comment', '- <!-- c -->\n  x\n- b', '- <!-- c -->\n  x\n- b'],
    ['text under a comment of two lines', '1. a\n   <!-- x\n   y -->\n   z\n2. b', '1. a\n   <!-- x\n   y -->\n   z\n2. b'],
    ['text under a script block', '- <script>\n  x\n  </script>\n  y\n- b', '- <script>\n  x\n  </script>\n  y\n- b'],
    ['a rule under a processing instruction', '- <?x?>\n  ***\n- b', '- <?x?>\n  ___\n- b'],
  ]);
});

describe('sized images on lines of their own', () => {
  savedTwice([
    ['two stay apart', '<img src="a.png" width="3">\n\n<img src="b.png" width="3">', '<img src="a.png" width="3">\n\n<img src="b.png" width="3">'],
    ['indented, with spaces after', '<img src="a.png" width="3">\n\n  <img src="b.png" height=2>  \n\nx', '<img src="a.png" width="3">\n\n<img src="b.png" height="2">\n\nx'],
    ['two in a quotation stay apart', '> <img src="a.png" width="3">\n>\n> <img src="b.png" width="3">', '> <img src="a.png" width="3">\n>\n> <img src="b.png" width="3">'],
  ]);
});

describe('what ends a block', () => {
  const trailingBreak = 'a hard break with nothing visible after it is not written';
  savedTwice([
    ['an empty code block in a quotation', '> ```\n> ```', '> ```\n> ```'],
    ['an empty code block in a list item', '- ```\n  ```\n- b', '- ```\n  ```\n- b'],
    ['a hard break before a space given as a reference', 'a\\\n&#32;', 'a', trailingBreak],
    ['hard breaks between spaces given as references', '*a*\\\n&#32;\\\n&#32;', '*a*', trailingBreak],
    ['a hard break before code of a space is kept', 'a\\\n` `', 'a\\\n` `'],
  ]);
});

describe('an exclamation mark before brackets', () => {
  savedTwice([
    ['before a wikilink and parentheses', '\\![[y]](t)', '\\![[y]](t)'],
    ['before a footnote reference and parentheses', '\\![^1](t)\n\n[^1]: n', '\\![^1](t)\n\n[^1]: n'],
    ['after an escaped backslash', '\\\\\\![[y]](t)', '\\\\\\![[y]](t)'],
    ['before a link after an escaped backslash', '\\\\\\![y](t)', '\\\\\\![y](t)'],
    ['before a link of white space', '\\![ ](t)', '\\![ ](t)'],
  ]);
});

describe('a plus sign at the start of a block', () => {
  savedTwice([
    ['alone', '\\+', '\\+'],
    ['before a tab', '\\+\tx', '\\+\tx'],
    ['alone in a list item', '- \\+', '- \\+'],
    ['before a letter, as typed', '+x', '+x'],
  ]);
});

describe('inline code of spaces', () => {
  savedTwice([
    ['one space', '` `', '` `'],
    ['two spaces, not widened', '`  `', '`  `'],
    ['three spaces, as the reader takes them: one', 'a `   ` b', 'a ` ` b'],
    ['five spaces, as the reader takes them: three', '`     `', '`     `'],
  ]);
});

describe('lists mixing task items and other items', () => {
  savedTwice([
    ['stay one list', '- [ ] a\n- b\n- [x] c', '- [ ] a\n- b\n- [x] c'],
    ['nested, stay one list', '- x\n  - [ ] a\n  - b\n- y', '- x\n  - [ ] a\n  - b\n- y'],
    ['a list after them stays apart', '- [ ] a\n- b\n\n\n* c', '- [ ] a\n- b\n\n\n* c'],
  ]);
});

describe('emphasis beside emphasis of the same character', () => {
  savedTwice([
    // Asterisks cannot delimit the italic there; underscores can.
    ['italic bracket after bold', '__o__*]*', '**o**_\\]_'],
    // The bold cannot open between a letter and punctuation: the italic around it ends there and goes on with underscores.
    ['bold inside italic after italic', '_h_***|m***', '*h*_**|m**_'],
    ['bold italic punctuation before italic', '__*~*__*2*', '***\\~***_2_', 'the same marks, bold and italic nested the other way round'],
    ['bold italic backtick after italic', '_o_***`***', '*o*_**\\`**_'],
    ['bold around an HTML tag pair before italic', '__<kbd>x</kbd>__*s*', '__<kbd>x</kbd>__*s*'],
    ['italic around an autolink before strong', '_<https://e.com>_**x**', '[*https://e.com*](https://e.com)**x**', 'the link and the italic nested the other way round'],
  ]);
});

describe('emphasis and links after a letter', () => {
  savedTwice([
    ['strike on link text after a letter stays inside the link', 'x[~~a~~](u)', 'x[~~a~~](u)'],
    ['bold on link text after a letter, then bold text', 'x[**a**](u)**b**', 'x[**a**](u)**b**'],
    ['strike over two links after a letter goes inside each', 'x[~~a~~](u)[~~b~~](v)', 'x[~~a~~](u)[~~b~~](v)'],
    ['strike over a link and an autolink inside it', 'o[~~<a@e>e~~]()', 'o[~~a@e~~](mailto:a@e)[~~e~~]()', 'a link inside a link: browsers show the inner one, as the saved text does'],
    ['bold that cannot open before a link is text', 'a**[b](u)**c', 'a\\*\\*[b](u)\\*\\*c'],
  ]);
});

describe('text that looks like syntax it is not', () => {
  savedTwice([
    ['a footnote-like label without a definition before parentheses', '[^n]\\()', '\\[^n\\]()'],
    ['bold around a space given as a reference', 'a **&#32;**', 'a', 'bold around white space alone shows nothing and is not written'],
  ]);
});

describe('a first paragraph of white space alone before further blocks', () => {
  savedTwice([
    ['in a list item, before a sub-list', '9. &#32;\n\n   * a', '9. &#32;\n\n   - a'],
    ['in a quoted list item, before a paragraph', '>- &#32;\n>\n>   i', '> - &#32;\n>\n>   i'],
    ['in a footnote definition, before a list', 'x[^n]\n\n[^n]:&#10;\n    * h', 'x[^n]\n\n[^n]: &#32;\n\n    - h'],
    ['in a footnote definition, before a paragraph', 'x[^n]\n\n[^n]:&#32;\n\n    o', 'x[^n]\n\n[^n]: &#32;\n\n    o'],
    ['in a quotation, before a list', '>&#10;\n>>', '> &#32;\n>\n> > '],
  ]);
});

// The reader puts the text of a definition's first line a column after the other lines' indentation.
describe('a list or code starting a footnote definition lines up with its first line', () => {
  savedTwice([
    ['a list item holding indented code', 'x[^1]\n\n[^1]:*     y', 'x[^1]\n\n[^1]: - ```\n       y\n       ```'],
    ['a nested list', 'x[^1]\n\n[^1]:+ a\n      + b', 'x[^1]\n\n[^1]: - a\n       - b'],
    ['indented code starting with a space', 'x[^1]\n\n[^1]:         #', 'x[^1]\n\n[^1]: ```\n      #\n     ```'],
    ['a quotation holding a list', 'x[^1]\n\n[^1]: > a\n    > - b', 'x[^1]\n\n[^1]: > a\n    >\n    > - b'],
    ['an HTML block keeps its own indentation', 'x[^1]\n\n[^1]:<x y=\'\'>\n    c', "x[^1]\n\n[^1]: <x y=''>\n    c"],
  ]);
});

describe('inline HTML at a line start that would start an HTML block there', () => {
  savedTwice([
    ['a processing instruction after a space reference', '&#32;<??>1<to:>', '&#32;<??>1<to:>'],
    ['a tag alone after a space reference', '&#32;<span>', '&#32;<span>'],
    ['a comment after a hard break', 'a\\\n&#32;<!-- c -->', 'a\\\n&#32;<!-- c -->'],
    ['a tag after a hard break in italic', '*<  \n<r>*', '*<\\\n&#32;<r>*'],
    ['a tag with text after it stays as written', '&#32;<b>x</b>', '<b>x</b>'],
  ]);
});

describe('white space starting the line after a hard break', () => {
  savedTwice([
    ['a space given as a reference', 'r  \n&#32;(', 'r\\\n('],
    ['spaces before an escaped character', 'e\\\n&#32;&#32;~', 'e\\\n\\~'],
  ]);
});

describe('ordered task lists keep their numbers', () => {
  savedTwice([
    ['ordered task list', '1. [ ] Step one\n2. [x] Step two', '1. [ ] Step one\n2. [x] Step two'],
    ['from another start, right-aligned', '9) [ ] a\n10) [X] b', ' 9. [ ] a\n10. [x] b'],
    ['with a nested ordered task list', '1. [ ] a\n   1. [x] b', '1. [ ] a\n   1. [x] b'],
    ['after an ordered list', '1. a\n\n\n1) [ ] b', '1. a\n\n\n1) [ ] b'],
    ['after a bullet task list', '- [ ] a\n\n1. [ ] b', '- [ ] a\n\n1. [ ] b'],
    ['in a paragraph item, not from 1', '- a\n\n  2. [ ] b', '- a\n\n  2. [ ] b'],
    ['empty ordered task items', '1. [ ]\n2. [x] b', '1. [ ] \n2. [x] b'],
  ]);
});

describe('lists of task items and other items stay as they were in the file', () => {
  savedTwice([
    ['numbered task and plain items, one list', '1. [ ] a\n2. b\n3. [x] c', '1. [ ] a\n2. b\n3. [x] c'],
    ['numbered, a task item then an empty one', '1) [x] a\n2)', '1. [x] a\n2. '],
    ['numbered, an empty item then a task item', '0.\n1. [ ]', '0. \n1. [ ] '],
    ['numbered, right-aligned', '9) [ ] a\n10) b', '9. [ ] a\n10. b'],
    ['a task list, then a list of its own marked otherwise', '- [x] a\n* b', '- [x] a\n\n\n* b'],
    ['a list, then a task list of its own', '+ a\n- [ ] b', '- a\n\n\n* [ ] b'],
    ['loose, an empty item then a task item', '*\n\n* [x] a', '- \n\n- [x] a'],
    ['loose, a task item between plain items', '- a\n\n- [ ] b\n- c', '- a\n\n- [ ] b\n\n- c'],
    ['numbered, in a quotation', '>3.\n>4. [x] a', '> 3. \n> 4. [x] a'],
  ]);
});

describe('a line after a hard break stays in its paragraph', () => {
  savedTwice([
    ['heading-like', 'Line one  \n\\# not a heading', 'Line one\\\n\\# not a heading'],
    ['bullet-like', 'a  \n\\- b', 'a\\\n\\- b'],
    ['plus-like', 'a  \n\\+ b', 'a\\\n\\+ b'],
    ['quotation-like', 'a  \n\\> b', 'a\\\n\\> b'],
    ['item-number-like', 'a  \n1\\. b', 'a\\\n1\\. b'],
    ['setext-underline-like', 'a  \n\\===', 'a\\\n\\==='],
    ['inside emphasis', '*a  \n\\# b*', '*a\\\n\\# b*'],
    ['inside a quotation', '> a\\\n> \\- b', '> a\\\n> \\- b'],
    ['in a list item', '- a\\\n  \\> b', '- a\\\n  \\> b'],
  ]);
});

describe('a heading of several lines', () => {
  savedTwice([
    ['setext heading with a hard break', 'Title  \nsubtitle\n========', 'Title\\\nsubtitle\n==='],
    ['second level', 'Title\\\nsubtitle\n---', 'Title\\\nsubtitle\n---'],
    ['first line block-escaped', '\\- a  \nb\n===', '\\- a\\\nb\n==='],
    ['line after the break block-escaped', 'a  \n\\# b\n===', 'a\\\n\\# b\n==='],
    ['in a quotation', '> a\\\n> b\n> ===', '> a\\\n> b\n> ==='],
  ]);
});

describe('image and link text that looks like a number or a boolean stays text', () => {
  savedTwice([
    ['numeric alt', '![1](fig1.png)', '![1](fig1.png)'],
    ['numeric title', '![chart](c.png "2024")', '![chart](c.png "2024")'],
    ['numeric source', '![a](42)', '![a](42)'],
    ['boolean-like alt, source and title', '![true](false "null")', '![true](false "null")'],
    ['sized img tag with a numeric source', '<img src="7" width="20">', '<img src="7" width="20">'],
    ['sized img tag with a numeric alt and title', '<img src="a.png" alt="0" title="1" width="2">', '<img src="a.png" alt="0" title="1" width="2">'],
    ['link title of zero', '[a](http://e.com "0")', '[a](http://e.com "0")'],
    ['link title of false', '[a](http://e.com "false")', '[a](http://e.com "false")'],
  ]);
});

describe('blocks of a tight list item that would merge stay apart', () => {
  savedTwice([
    ['two quotations in a task item', '- [ ] Buy\n  > quote\n\n  > quote2', '- [ ] Buy\n  > quote\n\n  > quote2'],
    ['a sub-list after an HTML block', '- <div>note</div>\n\n  - sub item', '- <div>note</div>\n\n  - sub item'],
    ['a sub-list of an empty item after text', '- [ ] task\n\n  -', '- [ ] task\n\n  - '],
    ['an empty ordered item after text', '- [ ] task\n\n  1.', '- [ ] task\n\n  1. '],
    ['an ordered sub-list not from 1 after text', '- [x] Done\n\n  9. note', '- [x] Done\n\n  9. note'],
    ['a quotation after a quotation in a bullet item', '- <!-- c -->\n  > a\n\n  > b', '- <!-- c -->\n  > a\n\n  > b'],
  ]);
});

describe('a fence whose info string holds a backtick', () => {
  savedTwice([
    ['tilde fence keeps its tildes', '~~~ `js`\ncode\n~~~', '~~~`js`\ncode\n~~~'],
    ['a longer tilde fence around tildes', '~~~~ a`b\n~~~\n~~~~', '~~~~a`b\n~~~\n~~~~'],
  ]);
});

describe('white space the reader trims at the edges of a block', () => {
  savedTwice([
    ['non-breaking spaces starting a paragraph', '&nbsp;&nbsp;Or on Windows:', '&nbsp;&nbsp;Or on Windows:'],
    ['a non-breaking space starting a heading', '# &nbsp;x', '# &nbsp;x'],
    ['a non-breaking space starting a table cell', '| &nbsp;a |\n|---|', '| &nbsp;a |\n| --- |'],
    ['an em space starting a quoted paragraph', '> &#x2003;a', '> &#x2003;a'],
    ['a non-breaking space ending a paragraph', 'a&nbsp;', 'a&nbsp;'],
    ['a non-breaking space alone after a hard break', 'a\\\n&nbsp;', 'a\\\n&nbsp;'],
    ['a non-breaking space alone in bold, then an em space', '***&nbsp;***\u2003 1', '***&nbsp;***\u2003 1'],
    ['italic around a link and a space', '*[a](u)&#32;*', '[*a*](u)', 'the space closing the italic is not written'],
    ['a line break in bold italic starting a paragraph', "___&#10;___ '", "'", 'marked white space alone at the start of a block shows nothing and is not written'],
    ['a space in struck italic starting a paragraph', '~~_&#32;_~~ *', '\\*', 'marked white space alone at the start of a block shows nothing and is not written'],
  ]);
  // White space other than spaces and tabs at the edges of marked text stays inside its delimiters,
  // written as a reference (the delimiters stay valid).
  table([
    ['a non-breaking space before strong text', '**&nbsp;a**', '**&nbsp;a**'],
    ['a non-breaking space ending strong text', '**a&nbsp;**', '**a&nbsp;**'],
  ]);
});

// White space at the edges of marked text goes outside its delimiters (a deliberate choice), so the
// rendering differs by where that space stands; what matters is that the link keeps its form.
describe('white space moved out of a mark lands outside the mark before it', () => {
  table([
    ['after an autolink', '<https://e.com>**&#32;*x***', '<https://e.com> ***x***'],
    ['after a link', '[a](http://e.com)**&#32;*x***', '[a](http://e.com) ***x***'],
  ]);
});

describe('footnote definitions keep what they hold', () => {
  savedTwice([
    ['a definition opening with a quotation', 'x[^1]\n\n[^1]: > quoted', 'x[^1]\n\n[^1]: > quoted'],
    ['a definition opening with a list, then text', 'x[^1]\n\n[^1]: - a\n\n    b', 'x[^1]\n\n[^1]: - a\n\n    b'],
    ['a label defined twice keeps both texts', 'x[^1]\n\n[^1]: a\n\n[^1]: b', 'x[^1]\n\n[^1]: a\n\n[^1]: b'],
    ['heading-like text stays text', 'x[^1]\n\n[^1]: \\# one', 'x[^1]\n\n[^1]: \\# one'],
    ['list-like text stays text', 'x[^1]\n\n[^1]: \\- one', 'x[^1]\n\n[^1]: \\- one'],
    ['a reference in an image description stays there, its note shown', 'x ![a[^1]](i.png)\n\n[^1]: n', 'x ![a[^1]](i.png)\n\n[^1]: n'],
    ['a reference-like text without a definition in a description stays text', '![a[^x]](i.png)', '![a[^x]](i.png)'],
    ['a reference in the description of an image in its own definition', 'x[^1]\n\n[^1]: ![[^1]]()y', 'x[^1]\n\n[^1]: ![[^1]]()y'],
  ]);
  // A definition opening another one (renderers show only the inner one's text) is read without failing.
  table([
    ['a definition opening with another definition', 'x[^1] z[^2]\n\n[^1]: [^2]: y', 'x[^1] z[^2]\n\n[^1]: \n\n[^2]: y'],
  ]);
});

describe('link definitions no link uses stay where they stand', () => {
  savedTwice([
    ['the comment idiom', 'a\n\n[//]: # (Remember to ask Sam)\n\nb', 'a\n\n[//]: # (Remember to ask Sam)\n\nb'],
    ['the comment idiom with an empty address', '[comment]: <> (not shown)', '[comment]: <> (not shown)'],
    ['a spare address between the same blocks', '# h\n\n[later]: https://e.com/x "T"\n[other]:\n  /y\n\ntext', '# h\n\n[later]: https://e.com/x "T"\n\n[other]:\n  /y\n\ntext'],
    ['a used definition goes inline, an unused one stays', 'see [r]\n\n[r]: /u\n[s]: /v', 'see [r](/u)\n\n[s]: /v'],
    ['a second definition of a label defines nothing and stays, and so does the first', '[r]\n\n[r]: /a\n[r]: /b', '[r](/a)\n\n[r]: /a\n\n[r]: /b'],
    ['a task box that a definition would make a link', '[x]: /u\n[x]: /v\n\n- [x] a', '[x]: /u\n\n[x]: /v\n\n- [x] a'],
    ['a label matched without case and spacing', '[A  b]\n\n[a b]: /u', '[A  b](/u)'],
    ['a definition used by an image', '![i][p]\n\n[p]: i.png', '![i](i.png)'],
    ['a definition whose link the editor does not follow stays', '[x]\n\n[x]: data:image/png;base64,AA', 'x\n\n[x]: data:image/png;base64,AA', 'a data link is never made live'],
    ['in a tight list item, before its text', '- [x]: /y\n  a\n- b', '- [x]: /y\n  a\n- b'],
    ['in a quotation', '> [n]: # (note)\n>\n> q', '> [n]: # (note)\n>\n> q'],
    ['in a footnote', 'x[^1]\n\n[^1]: [n]: /u', 'x[^1]\n\n[^1]: [n]: /u'],
    ['before a paragraph that could be its title', '- [x]: /y\n\n  "z"', '- [x]: /y\n\n  "z"'],
  ]);
});

describe('footnotes are never written where an HTML block left open would take them in', () => {
  savedTwice([
    ['a draft ending in an open comment', 'Draft[^1].\n\n[^1]: the note\n\n<!-- TODO', 'Draft[^1].\n\n[^1]: the note\n\n<!-- TODO'],
    ['an open comment of several lines', 'x[^a] y[^b]\n\n[^b]: B\n\n<!--\nlater\n\nmore\n\n[^a]: A', 'x\\[^a\\] y[^b]\n\n[^b]: B\n\n<!--\nlater\n\nmore\n\n[^a]: A'],
    ...(['<pre>', '<script>', '<style>', '<textarea>', '<?x', '<!X'] as const).map(
      (open): SaveCase => [`an open ${open}`, `x[^1]\n\n[^1]: n\n\n${open}\ntext`, `x[^1]\n\n[^1]: n\n\n${open}\ntext`],
    ),
    ['an unused footnote too', 'x[^1]\n\n[^u]: kept\n\n[^1]: n\n\n<!-- open', 'x[^1]\n\n[^1]: n\n\n[^u]: kept\n\n<!-- open'],
    ['a closed comment keeps them after it', 'x[^1]\n\n<!-- done -->\n\n[^1]: n', 'x[^1]\n\n<!-- done -->\n\n[^1]: n'],
  ]);
});

describe('image descriptions show the same text', () => {
  savedTwice([
    ['HTML in a description', '![a <b>c</b> <!-- d -->](i.png)', '![a <b>c</b> <!-- d -->](i.png)'],
    ['double brackets in a description', '![[[p]] [[q|r]]](i.png)', '![[[p]] [[q|r]]](i.png)'],
    ['double brackets before a parenthesis', '![x [[a]](u)](i.png)', '![x [[a]](u)](i.png)'],
    ['HTML and a footnote reference', '![a[^1] <i>](i.png)\n\n[^1]: n', '![a[^1] <i>](i.png)\n\n[^1]: n'],
    ['in a table cell', '| ![<b>x](i.png) |\n|-|', '| ![<b>x](i.png) |\n| --- |'],
  ]);
});

describe('an HTML block keeps the spaces before its first tag', () => {
  savedTwice([
    ['a closing tag indented two', '<table><tbody>\n\n  </tbody>', '<table><tbody>\n\n  </tbody>'],
    ['after a paragraph', 'x\n\n  <div>\n  a\n  </div>', 'x\n\n  <div>\n  a\n  </div>'],
    ['inside a list item, after its text', '- a\n\n   <!-- c -->\n\n  x', '- a\n\n   <!-- c -->\n\n  x'],
    ['in a quotation', '> x\n>\n>  <div>', '> x\n>\n>  <div>'],
    ['a pre keeps its first line', '  <pre>\n  a\n</pre>', '  <pre>\n  a\n</pre>'],
    // After a list the spaces would take the block into the list's last item.
    ['not after a list', '- x\n\n<div>', '- x\n\n<div>'],
  ]);
});

describe('shapes that stay as saved once', () => {
  savedTwice([
    ['a fence info of a character reference standing as text', '```&amp;copy;\nx\n```', '```\\&copy;\nx\n```'],
    ['a fence info of "&" and letters', '```&amp;lt\nx\n```', '```&lt\nx\n```'],
    ['a line ending in a bar, a hard break, then a line like an alignment row', 'a |  \n|-|-', 'a |\\\n\\|-|-'],
    ['a link whose text is a hard break, read from a definition', 'x\n[  \n][R1]\n\n[R1]: /u', 'x [\\\n](/u)'],
    ['a hard break ending link text', '[**a**\\\n](u) b', '[**a**\\\n](u) b'],
  ]);
  // Definitions are written at the end, in the order the saved text shows them: a definition that
  // stood before the text and referred to another no longer sets the numbers.
  savedTwice([
    ['a definition before the text refers to another', '[^a]: see[^b]\n\nx[^a] y[^b]\n\n[^b]: B', 'x[^a] y[^b]\n\n[^a]: see[^b]\n\n[^b]: B', 'numbered in the order of the saved text'],
    ['definitions referring to each other', 'x[^2] [^1]\n\n[^1]: a[^2]\n\n[^2]: b[^1]', 'x[^2] [^1]\n\n[^2]: b[^1]\n\n[^1]: a[^2]'],
    ['a definition referred to only from an unused one', '[^u]: x[^b]\n\n[^b]: B', '[^b]: B\n\n[^u]: x[^b]'],
  ]);
});

describe('a tight list stays tight around what ends a block', () => {
  savedTwice([
    ['an item holding an empty quotation', '- >\n- b', '- > \n- b'],
    ['an item holding a quotation, then text', '1.\n   >a\n   >\n   y', '1. > a\n   >\n   y'],
    ['a quotation, then an empty sub-list', '9. o\n   >)\n   -', '9. o\n   > )\n   >\n   - '],
    ['an empty sub-item, then a list from 3', '3) ;\n4) -\n   3.', '3. ;\n4. - \n   3. '],
    ['an item holding a table, then a heading', '- [X]\n- ||\n  -|\n  #', '- [x] \n- |  |\n  | --- |\n  # ', 'the task box is written in lower case'],
    ['a sub-list, then a heading of two lines', '* + ]\n\n  [  \n`\n  -', '- - \\]\n\n  \\[\\\n  \\`\n  ---'],
    ['a loose list of empty items reads back tight', '>>1.\n>>    -\n>>\n>>2. &#10;', '> > 1. - \n> > 2. ', 'an item of a line break alone shows an empty paragraph'],
    ['a loose list with text stays loose', '- a\n\n- \n\n- c', '- a\n\n- \n\n- c'],
    ['a footnote moved out of an item leaves the quoted list after it tight', '1. [^1]:r\n>* x\n>*', '1. \n\n> - x\n> - \n\n[^1]: r'],
  ]);
});

describe('a link of a line break alone, read from a definition', () => {
  savedTwice([
    ['underlined as a heading', '>>[  \n][r]\n>>-\n\n[r]: u', '> > [\\\n> > ](u)\n> > ---'],
    ['a line ending in inline HTML, then white space', '"  \n<i>&#32;', '"\\\n&#32;<i>'],
  ]);
});

describe('sub-lists of an item follow each other directly', () => {
  savedTwice([
    ['an empty ordered sub-list after a bullet one', '- )\n  + "\n  9)', '- )\n  - "\n  9. '],
    ['an ordered sub-list from 4 after a bullet one', '+ o\n  - ~\n  4)', '- o\n  - \\~\n  4. '],
  ]);
});

describe('white space other than spaces and tabs stays at the edge of a mark or link', () => {
  savedTwice([
    ['non-breaking spaces inside emphasis', '*&nbsp;a&nbsp;*', '*&nbsp;a&nbsp;*'],
    ['one ending strong text mid-line', 'x **a&nbsp;** y', 'x **a&nbsp;** y'],
    ['an em space starting struck text', '~~&#x2003;a~~', '~~&#x2003;a~~'],
    ['non-breaking spaces at the edges of link text', '[&nbsp;a&nbsp;](u) b', '[\u00a0a\u00a0](u) b'],
    ['a non-breaking space alone in emphasis', '*&nbsp;*', '*&nbsp;*'],
  ]);
});

describe('inline HTML after a link closed on the line after a hard break', () => {
  savedTwice([
    ['a tag', '[a  \n]()<A>', '[a\\\n]()<A>'],
    ['a comment', '[a  \n]()<!-->', '[a\\\n]()<!-->'],
  ]);
});
