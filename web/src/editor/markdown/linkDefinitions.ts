import type MarkdownIt from 'markdown-it';
import { normalizeReference } from 'markdown-it/lib/common/utils.mjs';
import type StateBlock from 'markdown-it/lib/rules_block/state_block.mjs';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import type StateInline from 'markdown-it/lib/rules_inline/state_inline.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import { ruleNamed } from '../libraryInternals/markdownItRules';
import { isSafeLinkTarget } from './linkTargets';
import { onceFor } from './markdownItOnce';

// Link reference definitions. A link that uses one is written inline (its address and title go
// with it), so the definition has nothing left to do and is not written again. A definition no
// link uses (a spare address, a second definition of a label, the comment idiom
// `[//]: # (note)`) shows nothing, yet the writer of the file put it there: it is kept as its
// source text, where it stood, as a "linkDefinition" token the reader makes a block of.

type BlockRule = (state: StateBlock, startLine: number, endLine: number, silent: boolean) => boolean;
type InlineRule = (state: StateInline, silent: boolean) => boolean;

/** What a reading keeps in its env about definitions (also across the slices of a long text). */
interface DefinitionEnv {
  /** Labels whose definition has been met, in the reading so far: a later one of a label defines nothing. */
  lqDefinitionLabels?: Set<string>;
  /** Labels that links carrying their address use (also those known beforehand, for a second reading). */
  lqUsedDefinitions?: Set<string>;
  /** Labels whose first definition was kept, as nothing had used it when it was read. */
  lqKeptDefinitions?: Set<string>;
  /** Labels defined more than once (also those known beforehand, for a second reading). */
  lqRepeatedDefinitions?: Set<string>;
  /** Labels whose first definition was dropped, as a link used it. */
  lqDroppedDefinitions?: Set<string>;
  /** Labels of definitions that make a task box a link (also those known beforehand). */
  lqBoxDefinitions?: Set<string>;
}

const LABEL = /^\[((?:[^\\[\]]|\\[\s\S])*)\]:/;

/** The normalised label of a definition's source text. */
export function definitionLabel(source: string): string {
  const m = LABEL.exec(source.replace(/^[ \t]+/, ''));
  return m ? normalizeReference(m[1]) : '';
}

function setOf(env: DefinitionEnv, key: keyof DefinitionEnv): Set<string> {
  let set = env[key];
  if (!set) set = env[key] = new Set();
  return set;
}

/** Keeps each definition as a token holding its source lines. */
function keepingDefinitions(reference: BlockRule): BlockRule {
  return (state, startLine, endLine, silent) => {
    if (!reference(state, startLine, endLine, silent)) return false;
    if (silent) return true;
    const source = state.getLines(startLine, state.line, state.blkIndent, false).replace(/\n+$/, '');
    const label = definitionLabel(source);
    const labels = setOf(state.env as DefinitionEnv, 'lqDefinitionLabels');
    const token = state.push('linkDefinition', '', 0);
    token.content = source;
    token.map = [startLine, state.line];
    token.block = true;
    token.meta = { label, effective: !labels.has(label) };
    labels.add(label);
    return true;
  };
}

/** The final bracketed part of a link's source that names its definition: the label, or "" for none given. */
const LAST_LABEL = /\]\[((?:[^\\[\]]|\\[\s\S])*)\]$/;

/**
 * Marks a link or image read from a definition with the definition's label (`meta.reference`):
 * its source ends with a bracket, not with the parenthesis of an inline destination.
 */
function markingReferences(rule: InlineRule, textStart: number): InlineRule {
  return (state, silent) => {
    const start = state.pos;
    const first = state.tokens.length;
    if (!rule(state, silent)) return false;
    if (silent) return true;
    // Text waiting before the link is pushed first.
    let token: Token | undefined;
    for (let i = first; i < state.tokens.length && !token; i++) if (state.tokens[i].type === 'link_open' || state.tokens[i].type === 'image') token = state.tokens[i];
    const source = state.src.slice(start, state.pos);
    if (!token || !source.endsWith(']') || !state.env.references) return true;
    const last = LAST_LABEL.exec(source)?.[1];
    const href = token.attrGet(token.type === 'image' ? 'src' : 'href');
    const title = token.attrGet('title') ?? '';
    for (const candidate of [last, source.slice(textStart + 1, last === '' ? -3 : -1)]) {
      if (!candidate) continue;
      const label = normalizeReference(candidate);
      const ref = (state.env.references as Record<string, { href: string; title: string }>)[label];
      if (ref && ref.href === href && (ref.title ?? '') === title) {
        token.meta = { ...(token.meta ?? {}), reference: label };
        break;
      }
    }
    return true;
  };
}

/** The box the task-list reading puts first in a task item's text. */
export const TASK_BOX = /^<input class="task-list-item-checkbox"/;
/**
 * Whether the link opened at `open` is a task item's box ("[x]" right after the box the task-list
 * reading puts first) that a definition of the label "x" also made a link of.
 */
export function isTaskBoxLink(children: Token[], open: number): boolean {
  return (
    open === 1 &&
    children[0].type === 'html_inline' &&
    TASK_BOX.test(children[0].content) &&
    typeof children[1].meta?.reference === 'string' &&
    children[2]?.type === 'text' &&
    /^[ xX]$/.test(children[2].content) &&
    children[3]?.type === 'link_close'
  );
}

/** The index of the end of the link opened at `open` when all it holds is white space and line breaks, else null. */
export function emptyLinkEnd(children: Token[], open: number): number | null {
  for (let i = open + 1; i < children.length; i++) {
    const t = children[i];
    if (t.type === 'link_close') return i;
    if (!((t.type === 'text' && !/\S/.test(t.content)) || t.type === 'softbreak' || t.type === 'hardbreak')) return null;
  }
  return null;
}

/**
 * The labels whose address the document keeps in a link or an image read from their definition
 * (a link the editor does not follow, to a script say, keeps no address: its definition stays).
 */
function usedLabels(tokens: Token[], into: Set<string>, boxes: Set<string>): void {
  for (const t of tokens) {
    if (t.type !== 'inline' || !t.children) continue;
    const children = t.children;
    for (let i = 0; i < children.length; i++) {
      const c = children[i];
      const label = c.meta?.reference;
      if (typeof label !== 'string') continue;
      if (c.type === 'link_open' && isTaskBoxLink(children, i)) {
        boxes.add(label);
        continue;
      }
      if (c.type === 'image' || (c.type === 'link_open' && (isSafeLinkTarget(c.attrGet('href') ?? '') || emptyLinkEnd(children, i) !== null))) {
        into.add(label);
      }
    }
  }
}

/** Drops the definitions that links use; notes which were kept and which were used. */
function settleDefinitions(state: StateCore): void {
  const env = state.env as DefinitionEnv;
  if (!state.env.references) return;
  const used = setOf(env, 'lqUsedDefinitions');
  // A task box a definition makes a link of shows as that link only while the definition stays.
  const boxes = setOf(env, 'lqBoxDefinitions');
  usedLabels(state.tokens, used, boxes);
  const kept = setOf(env, 'lqKeptDefinitions');
  const repeated = setOf(env, 'lqRepeatedDefinitions');
  for (const t of state.tokens) if (t.type === 'linkDefinition' && !t.meta.effective) repeated.add(t.meta.label);
  state.tokens = state.tokens.filter((t) => {
    if (t.type !== 'linkDefinition' || !t.meta.effective) return true;
    // A later definition of the label, which is kept, would take its place: it stays too.
    if (used.has(t.meta.label) && !repeated.has(t.meta.label) && !boxes.has(t.meta.label)) {
      setOf(env, 'lqDroppedDefinitions').add(t.meta.label);
      return false;
    }
    kept.add(t.meta.label);
    return true;
  });
}

/**
 * Whether the slices of a long text settled every definition as the whole text does: a
 * definition kept while no link had used it that a later link used, or one dropped before a
 * later definition of its label turned up, was not.
 */
export function definitionsSettledAlike(env: Record<string, unknown>): boolean {
  const { lqKeptDefinitions: kept, lqUsedDefinitions: used, lqDroppedDefinitions: dropped, lqRepeatedDefinitions: repeated, lqBoxDefinitions: boxes } = env as DefinitionEnv;
  if (kept && used) for (const label of kept) if (used.has(label) && !repeated?.has(label) && !boxes?.has(label)) return false;
  if (dropped) for (const label of dropped) if (repeated?.has(label) || boxes?.has(label)) return false;
  return true;
}

/** An env for a second reading that knows what the first found: which labels links use and which are defined more than once. */
export function withDefinitionsKnown(env: Record<string, unknown>, first: Record<string, unknown>): Record<string, unknown> {
  const known = first as DefinitionEnv;
  (env as DefinitionEnv).lqUsedDefinitions = new Set(known.lqUsedDefinitions ?? []);
  (env as DefinitionEnv).lqRepeatedDefinitions = new Set(known.lqRepeatedDefinitions ?? []);
  (env as DefinitionEnv).lqBoxDefinitions = new Set(known.lqBoxDefinitions ?? []);
  return env;
}

/** Shares the definitions met so far between the block readings of the slices of one text. */
export function shareDefinitionLabels(blockEnv: Record<string, unknown>, labels: Set<string>): Record<string, unknown> {
  (blockEnv as DefinitionEnv).lqDefinitionLabels = labels;
  return blockEnv;
}

/** Adjust markdown-it so that definitions no link uses are kept (see above). */
export function setupLinkDefinitions(md: MarkdownIt): void {
  onceFor(md, 'linkDefinitions', () => {
    md.block.ruler.at('reference', keepingDefinitions(ruleNamed<BlockRule>(md.block.ruler, 'reference')));
    md.inline.ruler.at('link', markingReferences(ruleNamed<InlineRule>(md.inline.ruler, 'link'), 0));
    md.inline.ruler.at('image', markingReferences(ruleNamed<InlineRule>(md.inline.ruler, 'image'), 1));
    md.core.ruler.push('link_definitions', settleDefinitions);
  });
}
