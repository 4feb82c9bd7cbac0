import type MarkdownIt from 'markdown-it';
import footnotePlugin from 'markdown-it-footnote';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import { onceFor } from './markdownItOnce';

interface FootnoteEnv {
  footnotes?: { refs?: Record<string, number>; list?: { label?: string; count: number }[] };
}

type TokenClass = StateCore['Token'];

/** Adds the labels of the footnote references in `tokens` (inline content, image descriptions) to `into`, in order. */
function referencesIn(tokens: Token[], into: Set<string>): void {
  for (const t of tokens) {
    if (t.type === 'footnote_ref' && t.meta?.label !== undefined) into.add(t.meta.label);
    else if (t.children) referencesIn(t.children, into);
  }
}

/**
 * Takes the footnote definitions out of `tokens` into `into`, by label (a label defined more
 * than once keeps each definition, in source order; a definition may open inside another one);
 * answers the tokens left. The references outside the definitions go to `references`, in order.
 */
export function takeFootnoteDefinitions(tokens: Token[], into: Map<string, Token[][]>, references?: Set<string>): Token[] {
  const body: Token[] = [];
  // The definitions being read, innermost last.
  const open: { label: string; tokens: Token[] }[] = [];
  for (const tok of tokens) {
    if (tok.type === 'footnote_reference_open') {
      open.push({ label: tok.meta.label, tokens: [] });
    } else if (tok.type === 'footnote_reference_close') {
      const { label, tokens: definition } = open.pop()!;
      // A label defined twice keeps both definitions, in source order (renderers show the last).
      const definitions = into.get(label);
      if (definitions) definitions.push(definition);
      else into.set(label, [definition]);
    } else if (open.length) open[open.length - 1].tokens.push(tok);
    else body.push(tok);
  }
  if (references) referencesIn(body, references);
  return body;
}

/**
 * The labels of the footnotes shown, in the order the written document shows them: first those
 * the text outside the definitions refers to, in the order of first reference, then those the
 * definitions refer to, taking the definitions in that same order; last those referred to only
 * from definitions nothing refers to. Definitions are written at the end in this order, so that
 * reading what was written gives it again (the order of first reference in the file read would
 * change when a definition standing before the text refers to another).
 */
function shownOrder(listed: string[], definitions: Map<string, Token[][]>, references: Set<string> | undefined): string[] {
  const shown = new Set(listed);
  const order: string[] = [];
  const seen = new Set<string>();
  const visit = (label: string) => {
    if (shown.has(label) && !seen.has(label)) {
      seen.add(label);
      order.push(label);
    }
  };
  let next = 0;
  const follow = () => {
    for (; next < order.length; next++) {
      const found = new Set<string>();
      for (const definition of definitions.get(order[next]) ?? []) referencesIn(definition, found);
      found.forEach(visit);
    }
  };
  references?.forEach(visit);
  follow();
  for (const label of listed) {
    visit(label);
    follow();
  }
  return order;
}

/**
 * The footnote block that ends a document: first the referenced definitions in the order they
 * are shown (see `shownOrder`), then those nothing references, in source order (kept rather than dropped).
 * Empty when the document defines no footnote.
 */
export function footnoteBlockTokens(
  env: FootnoteEnv | Record<string, unknown>,
  definitions: Map<string, Token[][]>,
  Token: TokenClass,
  references?: Set<string>,
): Token[] {
  const { footnotes } = env as FootnoteEnv;
  if (!footnotes) return [];
  const listed: string[] = [];
  for (const entry of footnotes.list ?? []) if (entry.label !== undefined) listed.push(entry.label);
  const labels = shownOrder(listed, definitions, references);
  const referenced = new Set(labels);
  for (const label of definitions.keys()) if (!referenced.has(label)) labels.push(label);
  if (!labels.length) return [];
  const out: Token[] = [new Token('footnote_block_open', '', 1)];
  for (const label of labels) {
    for (const definition of definitions.get(label) ?? [[]]) {
      const open = new Token('footnote_open', '', 1);
      open.meta = { label };
      out.push(open);
      for (const t of definition) out.push(t);
      out.push(new Token('footnote_close', '', -1));
    }
  }
  out.push(new Token('footnote_block_close', '', -1));
  return out;
}

/** Gather footnote definitions at the end of the document (see `footnoteBlockTokens`). Linear in the number of tokens. */
function footnoteTail(state: StateCore): void {
  const env = state.env as FootnoteEnv;
  if (!env.footnotes) return;
  const definitions = new Map<string, Token[][]>();
  const references = new Set<string>();
  const body = takeFootnoteDefinitions(state.tokens, definitions, references);
  state.tokens = [...body, ...footnoteBlockTokens(env, definitions, state.Token, references)];
}

/** Adjust markdown-it for footnotes: the plugin, definitions gathered at the end, inline footnotes left as text. */
export function setupFootnotes(md: MarkdownIt): void {
  onceFor(md, 'footnotes', () => {
    md.use(footnotePlugin);
    // "^[…]" has no label to write back with; it stays literal text.
    md.inline.ruler.disable('footnote_inline');
    md.core.ruler.at('footnote_tail', footnoteTail);
  });
}
