// Reading a long Markdown text a slice at a time: the first screen's worth first, the rest later,
// with the document read equal, block for block, to the whole text read at once.

import type { Node as PMNode, Schema } from '@tiptap/pm/model';
import type MarkdownIt from 'markdown-it';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import { addDefinitions, definitionsOf, inlineEnv, sameDefinitions, scanDefinitions, type MarkdownDefinitions } from './definitionScan';
import { enabledRules, type RuleEntry } from '../libraryInternals/markdownItRules';
import { footnoteBlockTokens, takeFootnoteDefinitions } from './footnoteReader';
import { definitionsSettledAlike, shareDefinitionLabels, withDefinitionsKnown } from './linkDefinitions';
import { readTokens } from './tokenReader';

/** A slice may end before a line that starts with one of these: it could go on a list, a quote or indented text. */
const CONTINUES = /[ \t\->*+0-9]/;

/** The first line of an HTML block that ends at a closing text rather than at a blank line. */
const HTML_UNTIL_CLOSED = /^ {0,3}<(?:(?:script|pre|style|textarea)(?=[\s>]|$)|!--|\?|![A-Za-z]|!\[CDATA\[)/i;
const HTML_CLOSINGS = /<\/(?:script|pre|style|textarea)>|-->|\?>|>|\]\]>/i;

/** A fence's closing line for the fence opened with `markup`. */
function closesFence(line: string, markup: string): boolean {
  const m = /^ {0,3}(`+|~+)[ \t]*$/.exec(line);
  return !!m && m[1][0] === markup[0] && m[1].length >= markup.length;
}

type CoreRule = RuleEntry<(state: StateCore) => void>;

/** markdown-it's text normalisation (line breaks, NUL), done once for the whole text. */
function normalizeText(text: string): string {
  return text.replace(/\r\n?/g, '\n').replace(/\0/g, '\uFFFD');
}

/** The outcome of a sliced read once every slice is in. */
export interface SlicedReadEnd {
  /** Top-level nodes to append last: the footnote definitions, gathered as markdown-it gathers them. */
  tail: PMNode[];
  /**
   * Whether the slices were read with the definitions the whole text holds. When not (a text
   * showing a definition inside a code block, say), `reread` gives every top-level node of the
   * document as read whole.
   */
  exact: boolean;
  reread: () => PMNode[];
}

/**
 * A long Markdown text read in slices. Each slice ends where a top-level block of the whole
 * text ends: before a blank line's following line that begins no continuation of a list, quote
 * or indented text, with no fence or closable HTML block left open. Link references and
 * footnotes are read with the definitions of the whole text (found beforehand; see
 * `scanDefinitions`), and footnote definitions are gathered at the end as when reading it whole.
 */
export class SlicedReading {
  private readonly text: string;
  private at = 0;
  /** Where each slice read so far begins and ends. */
  private readonly cuts: [number, number][] = [];
  private readonly scanned: MarkdownDefinitions;
  private readonly met: MarkdownDefinitions = { references: {}, footnotes: [] };
  private readonly env: Record<string, unknown>;
  private readonly footnotes = new Map<string, Token[][]>();
  /** The footnote labels referred to outside the definitions, in order. */
  private readonly footnoteReferences = new Set<string>();
  private readonly rules: CoreRule[];
  /** The labels of the link definitions met in the slices so far (the first of a label defines it). */
  private definitionLabels = new Set<string>();

  constructor(
    private readonly md: MarkdownIt,
    private readonly schema: Schema,
    text: string,
  ) {
    this.text = normalizeText(text);
    this.scanned = scanDefinitions(md, this.text);
    this.env = inlineEnv(this.scanned);
    this.rules = enabledRules(md.core.ruler);
  }

  /** Whether every slice has been read. */
  get done(): boolean {
    return this.at >= this.text.length;
  }

  /** Characters of the (normalised) text read so far. */
  get charsRead(): number {
    return this.at;
  }

  /** Share of the text read so far, 0 to 1. */
  get progress(): number {
    return this.text.length ? this.at / this.text.length : 1;
  }

  /**
   * The top-level nodes of the next slice of about `chars` characters (longer when no block ends
   * sooner); an empty list once everything is read.
   */
  next(chars: number): PMNode[] {
    if (this.done) return [];
    const start = this.at;
    let want = Math.max(1, chars, start === 0 ? this.frontMatterLength() : 0);
    for (;;) {
      const cut = this.candidateCut(start + want);
      const tokens = this.readBlocks(this.text.slice(start, cut));
      if (cut >= this.text.length || this.endsClosed(tokens.tokens, this.text.slice(start, cut))) {
        this.at = cut;
        this.cuts.push([start, cut]);
        addDefinitions(this.met, tokens.definitions);
        return this.readInline(tokens.state);
      }
      want = cut - start + Math.max(chars, 1024);
    }
  }

  /** Reads everything left. */
  rest(): PMNode[] {
    const nodes: PMNode[] = [];
    while (!this.done) for (const node of this.next(this.text.length)) nodes.push(node);
    return nodes;
  }

  /** Once every slice is in: the footnote block and whether the slices read exactly. */
  end(): SlicedReadEnd {
    if (!this.done) throw new Error('The sliced read is not finished');
    // A definition settled in an early slice otherwise than a later slice showed it should be.
    const exact = sameDefinitions(this.scanned, this.met) && definitionsSettledAlike(this.env);
    return {
      tail: this.footnoteTail(this.env),
      exact,
      reread: () => this.reread(),
    };
  }

  /** The length of the front matter that opens the text (0 without): the first slice holds it whole. */
  private frontMatterLength(): number {
    const open = /^[ \t]*---\n/.exec(this.text);
    if (!open) return 0;
    const close = /\n[ \t]*---(?=\n|$)/g;
    close.lastIndex = open[0].length - 1;
    const found = close.exec(this.text);
    return found ? found.index + found[0].length : 0;
  }

  /** The start of the first line at or after `from` that follows a blank line and can begin a slice. */
  private candidateCut(from: number): number {
    const text = this.text;
    let at = from;
    for (;;) {
      const blank = text.indexOf('\n\n', Math.max(0, at - 1));
      if (blank < 0) return text.length;
      let line = blank + 2;
      while (line < text.length && text.charCodeAt(line) === 10) line++;
      if (line >= text.length) return text.length;
      if (!CONTINUES.test(text[line])) return line;
      at = line;
    }
  }

  /** Whether the last top-level block of a slice was ended by its own text, not by the slice's end. */
  private endsClosed(tokens: Token[], src: string): boolean {
    let last: Token | null = null;
    for (let i = tokens.length - 1; i >= 0; i--) {
      const t = tokens[i];
      if (t.level === 0 && t.nesting !== -1 && t.map) {
        last = t;
        break;
      }
    }
    if (!last?.map) return true;
    const lines = src.split('\n');
    const lastLine = lines[last.map[1] - 1] ?? '';
    if (last.type === 'fence') return last.map[1] - last.map[0] >= 2 && closesFence(lastLine, last.markup);
    // A sized image standing alone is inline content at the top: the image after it may join its paragraph.
    if (last.type === 'html_block') return false;
    if (last.type === 'rawHtmlBlock') {
      return !HTML_UNTIL_CLOSED.test(lines[last.map[0]] ?? '') || HTML_CLOSINGS.test(lastLine);
    }
    return true;
  }

  /** The blocks of `src`, and the definitions they hold. */
  private readBlocks(src: string): { tokens: Token[]; state: StateCore; definitions: MarkdownDefinitions } {
    const blockEnv = shareDefinitionLabels({}, this.definitionLabels);
    const state = new this.md.core.State(src, this.md, blockEnv);
    for (const rule of this.rules) {
      rule.fn(state);
      if (rule.name === 'block') break;
    }
    return { tokens: state.tokens, state, definitions: definitionsOf(blockEnv) };
  }

  /** The inline content and the rest of markdown-it's reading, with the whole text's definitions. */
  private readInline(state: StateCore, env = this.env, footnotes = this.footnotes, references = this.footnoteReferences): PMNode[] {
    state.env = env;
    let afterBlock = false;
    for (const rule of this.rules) {
      if (afterBlock && rule.name !== 'footnote_tail') rule.fn(state);
      if (rule.name === 'block') afterBlock = true;
    }
    state.tokens = takeFootnoteDefinitions(state.tokens, footnotes, references);
    const nodes: PMNode[] = [];
    readTokens(state.tokens, this.schema).forEach((node) => nodes.push(node));
    return state.tokens.length ? nodes : [];
  }

  private footnoteTail(env: Record<string, unknown>, footnotes = this.footnotes, references = this.footnoteReferences): PMNode[] {
    const tokens = footnoteBlockTokens(env, footnotes, this.md.core.State.prototype.Token, references);
    if (!tokens.length) return [];
    const nodes: PMNode[] = [];
    readTokens(tokens, this.schema).forEach((node) => nodes.push(node));
    return nodes;
  }

  /** Every top-level node, each slice read again with the definitions really met. */
  private reread(): PMNode[] {
    const env = withDefinitionsKnown(inlineEnv(this.met), this.env);
    this.definitionLabels = new Set();
    const footnotes = new Map<string, Token[][]>();
    const references = new Set<string>();
    const nodes: PMNode[] = [];
    for (const [from, to] of this.cuts) {
      for (const node of this.readInline(this.readBlocks(this.text.slice(from, to)).state, env, footnotes, references)) nodes.push(node);
    }
    for (const node of this.footnoteTail(env, footnotes, references)) nodes.push(node);
    return nodes;
  }
}
