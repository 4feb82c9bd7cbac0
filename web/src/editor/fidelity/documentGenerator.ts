// Small Markdown documents made at random over every construct the dialect
// reads, the same document for the same seed: nested lists and quotations,
// fenced and indented code, tables, runs of emphasis delimiters, links and
// reference definitions, images, autolinks, inline and block HTML, entities,
// escapes, footnotes, frontmatter, hard breaks, task items, wikilinks and
// CRLF line endings. The pieces are chosen to sit next to each other in
// unusual ways, which is where a reader and a writer disagree.

/** A random number generator (mulberry32): a number in [0, 1) per call, the same sequence for the same seed. */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const WORDS = ['a', 'foo', 'bar', 'x1', 'snake_case', 'Ünï', '42', 'b.c', 'o', 'z-y', 'e.com', 'http', 'AT&T', 'ça', '中文'];
const PUNCTUATION = ['*', '_', '**', '__', '~', '~~', '`', '[', ']', '(', ')', '!', '<', '>', '&', '#', '-', '+', '|', '\\', '.', ':', '"', "'", '=', '1.', '2)', '$', '%', '^', '{'];
const ENTITIES = ['&amp;', '&copy;', '&#35;', '&#x2A;', '&nbsp;', '&lt;', '&gt;', '&quot;', '&#32;', '&#10;', '&#0;', '&bogus;', '&#X5f;'];
const ESCAPES = ['\\*', '\\_', '\\#', '\\[', '\\]', '\\\\', '\\`', '\\|', '\\<', '\\&', '\\-', '\\+', '\\!', '\\~', '\\>', '\\.', '\\(', '\\a'];
const DESTINATIONS = [
  'https://e.com/a',
  'https://e.com/a_b*c',
  '/p(q)',
  '#x',
  '',
  '<a b>',
  'a%20b',
  'mailto:m@e.com',
  'ftp://f.org/~u',
  '1',
  'é/ü.md',
  'javascript:x',
  './a.md#h',
  '<>',
  'a\\)b',
];
const TITLES = ['', '', ' "t"', " 't'", ' (p)', ' "a \\" b"', ' "1"', ' "*x*"'];
const INLINE_HTML = ['<kbd>', '</kbd>', '<b>x</b>', '<!-- c -->', '<br>', '<br/>', '<span class="s">', '</span>', '<img src="i.png" width="20">', '<img src="j.png">', '<a href="h">', '</a>', '<?p?>', '<![CDATA[x]]>', '<x y=\'1\'>'];
const BLOCK_HTML = [
  '<div>\nx\n</div>',
  '<!-- note -->',
  '<!--\nmulti\n-->',
  '<details>\n<summary>s</summary>\n\nbody\n\n</details>',
  '<img src="p.png" width="30">',
  '<img src="p.png" width="30"> <img src="q.png" height="4">',
  '<p align="center">\n<b>c</b>\n</p>',
  '<table><tr><td>t</td></tr></table>',
  '<hr>',
  '<script>\nlet a = 1 < 2;\n</script>',
  '<?xml version="1.0"?>',
  '<x-y>\n*z*',
  '  </tbody>',
  ' <div>\nx\n</div>',
  '   <!-- c -->',
];
/** HTML blocks that run on to their own closing text: left open at the end, they take in what follows. */
const OPEN_HTML = ['<!-- TODO', '<pre>', '<script>', '<style>', '<textarea>', '<?x', '<!X', '<!--\nlater'];
const LANGUAGES = ['', 'js', 'ts title', 'python {.x}', '`', 'c++', '~', '&amp;copy;', '&amp;lt x'];
const LIST_STARTS = [1, 1, 1, 0, 2, 9, 10, 99, 123, 999999999];

/** Makes one document from a random sequence. */
class Generator {
  constructor(private readonly random: () => number) {}

  int(n: number): number {
    return Math.floor(this.random() * n);
  }

  chance(p: number): boolean {
    return this.random() < p;
  }

  pick<T>(items: readonly T[]): T {
    return items[this.int(items.length)];
  }

  /** A few inline pieces joined by spaces or nothing; `depth` bounds nesting. */
  inline(depth = 0, pieces = 1 + this.int(5)): string {
    let out = '';
    for (let i = 0; i < pieces; i++) {
      const piece = this.inlinePiece(depth);
      out += i === 0 ? piece : this.pick([' ', ' ', ' ', '', '', '  ', '\t', '\u00a0']) + piece;
    }
    return out;
  }

  private inlinePiece(depth: number): string {
    const deeper = depth < 2;
    switch (this.int(deeper ? 22 : 10)) {
      case 0:
      case 1:
      case 2:
        return this.pick(WORDS);
      case 3:
        return this.pick(PUNCTUATION);
      case 4:
        return this.pick(ENTITIES);
      case 5:
        return this.pick(ESCAPES);
      case 6:
        return this.codeSpan();
      case 7:
        return this.pick(INLINE_HTML);
      case 8:
        return this.pick(['<https://e.com/x>', '<mailto:a@e.com>', '<a@e.com>', '<http://e.com/a_b>', '<https://e.com/(x)>', 'https://bare.com']);
      case 9:
        return this.pick(['[[Page]]', '[[a|b]]', '[[a|]]', '[[a\\|b]]', '[[x y]]', '[^1]', '[^n]', '[^1]', '[^]']);
      case 10:
      case 11:
      case 12: {
        const mark = this.pick(['*', '_', '**', '__', '***', '___', '~~', '~', '*', '**']);
        const inner = this.inline(depth + 1, 1 + this.int(2));
        if (this.chance(0.12)) return mark + inner; // an opener left alone
        if (this.chance(0.08)) return inner + mark; // a closer left alone
        return mark + inner + mark;
      }
      case 13:
      case 14:
        return `[${this.inline(depth + 1, 1 + this.int(2))}](${this.pick(DESTINATIONS)}${this.pick(TITLES)})`;
      case 15:
        return this.pick(['[r]', '[t][r]', '[r][]', '[R]', '[t][missing]', '[x][q]']);
      case 16:
        return `![${this.chance(0.85) ? this.inline(depth + 1, 1 + this.int(2)) : this.pick(['', 'true', '0.5', 'x "y"', 'a <b>c</b>', '[[p]] [[q|r]]', '<!-- d -->', 'x [[a]](u)'])}](${this.pick(DESTINATIONS)}${this.pick(TITLES)})`;
      case 17:
        return this.inline(depth + 1, 1) + this.pick(['  \n', '\\\n', '\n', '\n', '   \n']) + this.inline(depth + 1, 1 + this.int(2));
      case 18:
        return this.pick(WORDS) + this.pick(PUNCTUATION) + this.pick(WORDS);
      case 19:
        return this.pick(['~~' + this.pick(WORDS) + '~~', '**' + this.pick(PUNCTUATION) + '**', '*' + this.pick(PUNCTUATION) + '*', '_' + this.pick(WORDS) + '_']);
      case 20:
        if (this.chance(0.4)) {
          // White space given as a reference, at the edge of a mark, a link or the block.
          const space = this.pick(['&nbsp;', '&#9;', '&#32;', '&#x2003;']);
          const word = this.pick(WORDS);
          return this.pick([`*${space}${word}${space}*`, `**${word}${space}**`, `[${space}${word}${space}](u)`, `${space}${word}`, `${word}${space}`, `~~${space}${word}~~`]);
        }
        return this.pick(['\u00a0', '\t', '  ', '\u2003']) + this.pick(WORDS);
      default:
        if (this.chance(0.2)) return this.pick(['[a  \n](u)', '[  \n][r]', '[**a**\\\n](u)', 'a |  \n|-|-', 'a |\\\n|-|-']);
        return this.pick(['[', ']', '![', '](', '[x]', '[ ]', '<', '`', '``']) + this.pick(WORDS);
    }
  }

  private codeSpan(): string {
    const ticks = this.pick(['`', '`', '``']);
    const inner = this.pick(['x', ' x ', ' ', '  ', 'a`b', '`', '*no*', '<b>', 'a  b', '\\', '|', ' `` ']);
    return ticks + inner + ticks;
  }

  /** A list of blocks at `depth` of nesting (lists and quotations), joined by one or more blank lines. */
  blocks(depth: number, count = 1 + this.int(depth === 0 ? 5 : 3)): string {
    const parts: string[] = [];
    for (let i = 0; i < count; i++) parts.push(this.block(depth));
    let out = parts[0];
    for (let i = 1; i < parts.length; i++) out += this.pick(['\n\n', '\n\n', '\n', '\n\n\n']) + parts[i];
    return out;
  }

  private block(depth: number): string {
    const nested = depth < 3;
    switch (this.int(nested ? 20 : 13)) {
      case 0:
      case 1:
      case 2:
        return this.paragraph();
      case 3:
        return this.heading();
      case 4:
        return this.pick(['***', '---', '___', '- - -', '* * *', '_____']);
      case 5:
        return this.fence();
      case 6:
        return this.indentedCode();
      case 7:
        return this.table();
      case 8:
        return this.pick(BLOCK_HTML);
      case 9:
        return this.footnoteDefinition(depth);
      case 10:
        return this.referenceDefinition();
      case 11:
        return this.chance(0.5) ? this.paragraph() : this.setextHeading();
      case 12:
        return this.pick(['', ' ', '\u00a0x', '&nbsp;', '\t', '\\', '>', '&#9;x', '&#32;x&#32;']);
      case 13:
      case 14:
        return this.quote(depth);
      case 15:
      case 16:
      case 17:
        return this.bulletList(depth);
      default:
        return this.orderedList(depth);
    }
  }

  private paragraph(): string {
    return this.inline();
  }

  private heading(): string {
    return '#'.repeat(1 + this.int(6)) + ' ' + this.inline(0, 1 + this.int(3)) + (this.chance(0.15) ? ' ##' : '');
  }

  private setextHeading(): string {
    return this.inline(0, 1 + this.int(3)) + '\n' + this.pick(['===', '---', '=', '-']);
  }

  private fence(): string {
    const marker = this.pick(['```', '```', '~~~', '````']);
    const body = this.pick(['x', 'a\n\nb', '', '```', '  indented', '~~~', '<b>', '- x', 'a``b', '\t tab']);
    const close = this.chance(0.9) ? (body ? '\n' : '') + marker : '';
    return `${marker}${this.pick(LANGUAGES)}\n${body}${close}`;
  }

  private indentedCode(): string {
    return this.pick(['    code', '    a\n\n    b', '\tx', '    - y', '     *z*']);
  }

  private table(): string {
    const columns = 1 + this.int(3);
    const cell = () => (this.chance(0.15) ? '' : this.inline(1, 1 + this.int(2)).replace(/\n/g, ' ').replace(/(?<!\\)\|/g, '\\|'));
    const row = (n: number) => '| ' + Array.from({ length: n }, cell).join(' | ') + ' |';
    const align = '|' + Array.from({ length: columns }, () => this.pick([' --- ', ':--', ':-:', '--:', '-'])).join('|') + '|';
    const rows = [row(columns), align];
    for (let i = this.int(3); i > 0; i--) rows.push(row(Math.max(1, columns + this.int(3) - 1)));
    return rows.join('\n');
  }

  private footnoteDefinition(depth: number): string {
    const label = this.pick(['1', 'n', '1', 'long label']);
    // A note referring to another one.
    if (this.chance(0.15)) return `[^${label}]: ${this.pick(WORDS)}${this.pick(['[^1]', '[^n]'])}`;
    const body = this.chance(0.7) ? this.inline(0, 1 + this.int(3)) : this.blocks(depth + 1, 1).replace(/\n/g, '\n    ');
    const more = this.chance(0.2) ? '\n\n    ' + this.paragraph().replace(/\n/g, '\n    ') : '';
    return `[^${label}]: ${body}${more}`;
  }

  private referenceDefinition(): string {
    // Comments written as definitions no link uses, and spare addresses kept for later.
    if (this.chance(0.3)) return this.pick(['[//]: # (Remember to ask Sam)', '[comment]: <> (not shown)', '[//]: # "a note"', '[spare]: https://e.com/later', '[r]: /second-definition']);
    return `[${this.pick(['r', 'R', 'q', 'x'])}]: ${this.pick(['https://e.com/r', '<a b>', '/u', '"t"', 'mailto:x@e.com'])}${this.pick(['', ' "title"', " 't'", '\n  "next line"'])}`;
  }

  private quote(depth: number): string {
    const body = this.blocks(depth + 1);
    const lazy = this.chance(0.1);
    return body
      .split('\n')
      .map((line, i) => (lazy && i > 0 && line ? line : line ? '> ' + line : '>'))
      .join('\n');
  }

  private item(depth: number, indent: number, task: boolean): string {
    const box = task ? this.pick(['[ ] ', '[x] ', '[X] ', '[ ]', '[x]  ']) : '';
    // An empty item, an empty quotation or a table alone make a list's tightness hard to keep.
    const body = this.chance(0.08) ? this.pick(['', '>', '> ', '| a |\n|-|', '>\n' + this.paragraph()]) : this.chance(0.3) ? this.blocks(depth + 1) : this.chance(0.3) && depth < 2 ? this.paragraph() + '\n' + this.block(depth + 1) : this.paragraph();
    const pad = ' '.repeat(indent);
    return box + body.split('\n').map((line, i) => (i === 0 || !line ? line : pad + line)).join('\n');
  }

  private bulletList(depth: number): string {
    const marker = this.pick(['-', '-', '*', '+']);
    const loose = this.chance(0.25);
    const taskish = this.chance(0.35);
    const items: string[] = [];
    for (let i = 1 + this.int(3); i > 0; i--) {
      const mark = this.chance(0.1) ? this.pick(['-', '*', '+']) : marker;
      items.push(mark + ' ' + this.item(depth, mark.length + 1, taskish && this.chance(0.8)));
    }
    return items.join(loose ? '\n\n' : '\n');
  }

  private orderedList(depth: number): string {
    let n = this.pick(LIST_STARTS);
    const delimiter = this.chance(0.75) ? '.' : ')';
    const loose = this.chance(0.25);
    const taskish = this.chance(0.15);
    const items: string[] = [];
    for (let i = 1 + this.int(3); i > 0; i--) {
      const number = `${n}${delimiter}`;
      items.push(number + ' ' + this.item(depth, number.length + 1, taskish && this.chance(0.8)));
      n += this.chance(0.9) ? 1 : this.int(3);
    }
    return items.join(loose ? '\n\n' : '\n');
  }

  document(): string {
    let out = '';
    if (this.chance(0.08)) out += this.pick(['---\ntitle: x\n---\n\n', '---\n---\n', '---\na: [1, 2]\n# c\n---\n', '  ---\nk: v\n---\n']);
    out += this.blocks(0);
    if (this.chance(0.2)) out += '\n\n' + this.footnoteDefinition(0);
    if (this.chance(0.15)) out += '\n\n' + this.referenceDefinition();
    if (this.chance(0.06)) {
      // An HTML block left open at the end, with footnotes before or after it.
      const open = this.pick(OPEN_HTML);
      out += this.chance(0.5) ? `\n\n${open}\n\n${this.footnoteDefinition(0)}` : `\n\n${this.footnoteDefinition(0)}\n\n${open}`;
    }
    if (this.chance(0.3)) out += '\n';
    if (this.chance(0.06)) out = out.replace(/\n/g, '\r\n');
    return out;
  }
}

/** The document of `seed`. */
export function generateDocument(seed: number): string {
  return new Generator(seededRandom(seed)).document();
}
