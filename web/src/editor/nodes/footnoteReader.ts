import type MarkdownIt from 'markdown-it';
import footnotePlugin from 'markdown-it-footnote';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import { onceFor } from '../markdown/markdownItOnce';

interface FootnoteEnv {
  footnotes?: { refs?: Record<string, number>; list?: { label?: string; count: number }[] };
}

/**
 * Gather footnote definitions at the end of the document: first the
 * referenced ones in the order of first reference, then those nothing
 * references, in source order (kept rather than dropped); a label defined
 * more than once keeps each definition. Linear in the number of tokens.
 */
function footnoteTail(state: StateCore): void {
  const env = state.env as FootnoteEnv;
  if (!env.footnotes) return;
  const refTokens = new Map<string, Token[][]>();
  const body: Token[] = [];
  // The definitions being read, innermost last (a definition may open inside another one).
  const open: { label: string; tokens: Token[] }[] = [];
  for (const tok of state.tokens) {
    if (tok.type === 'footnote_reference_open') {
      open.push({ label: tok.meta.label, tokens: [] });
    } else if (tok.type === 'footnote_reference_close') {
      const { label, tokens } = open.pop()!;
      // A label defined twice keeps both definitions, in source order (renderers show the last).
      const definitions = refTokens.get(label);
      if (definitions) definitions.push(tokens);
      else refTokens.set(label, [tokens]);
    } else if (open.length) open[open.length - 1].tokens.push(tok);
    else body.push(tok);
  }
  const labels: string[] = [];
  for (const entry of env.footnotes.list ?? []) if (entry.label !== undefined) labels.push(entry.label);
  const referenced = new Set(labels);
  for (const label of refTokens.keys()) if (!referenced.has(label)) labels.push(label);
  if (!labels.length) {
    state.tokens = body;
    return;
  }
  body.push(new state.Token('footnote_block_open', '', 1));
  for (const label of labels) {
    for (const definition of refTokens.get(label) ?? [[]]) {
      const open = new state.Token('footnote_open', '', 1);
      open.meta = { label };
      body.push(open);
      for (const t of definition) body.push(t);
      body.push(new state.Token('footnote_close', '', -1));
    }
  }
  body.push(new state.Token('footnote_block_close', '', -1));
  state.tokens = body;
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
