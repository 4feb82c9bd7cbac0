import type MarkdownIt from 'markdown-it';

/** What markdown-it keeps of a document's definitions while it reads: link references and footnote labels. */
export interface MarkdownDefinitions {
  references: Record<string, { href: string; title: string }>;
  /** Footnote labels, in the order they were defined. */
  footnotes: string[];
}

/** Container marks that may stand before a definition on its line: indentation, quotes, list markers. */
const CONTAINER_PREFIX = /^(?:[ \t>]|[-*+][ \t]|\d{1,9}[.)][ \t])*/;
/** The same, with a footnote's label: a footnote's first line may hold a link definition. */
const FOOTNOTE_PREFIX = /^(?:[ \t>]|[-*+][ \t]|\d{1,9}[.)][ \t]|\[\^[^\]\s]+\]:)*/;

const stripped = (group: string, prefix: RegExp) =>
  group
    .split('\n')
    .map((line) => line.replace(prefix, ''))
    .join('\n');

/**
 * The definitions a text may hold, found without reading its blocks: every paragraph that holds
 * "]:" is read on its own, its lines stripped of the quote and list marks and indentation in
 * front of them, so a definition inside a list item or a quotation is found as well. A definition
 * inside a code block or raw HTML is found too, though it defines nothing: the reader compares
 * this with the definitions it really met (see `slicedReading`).
 */
export function scanDefinitions(md: MarkdownIt, text: string): MarkdownDefinitions {
  const groups: string[] = [];
  let searchFrom = 0;
  for (;;) {
    const hit = text.indexOf(']:', searchFrom);
    if (hit < 0) break;
    const before = text.lastIndexOf('\n\n', hit);
    const start = before < 0 ? 0 : before + 2;
    const after = text.indexOf('\n\n', hit);
    const end = after < 0 ? text.length : after;
    const group = text.slice(start, end);
    groups.push(stripped(group, CONTAINER_PREFIX));
    if (group.includes('[^')) groups.push(stripped(group, FOOTNOTE_PREFIX));
    searchFrom = end;
  }
  const env: Record<string, unknown> = {};
  if (groups.length) md.block.parse(groups.join('\n\n'), md, env, []);
  return definitionsOf(env);
}

/** The definitions markdown-it gathered in `env` while reading blocks. */
export function definitionsOf(env: Record<string, unknown>): MarkdownDefinitions {
  const references = (env.references ?? {}) as MarkdownDefinitions['references'];
  const refs = (env.footnotes as { refs?: Record<string, number> } | undefined)?.refs ?? {};
  return { references: { ...references }, footnotes: Object.keys(refs).map((key) => key.slice(1)) };
}

/** Adds `more` to `into` as a later part of the same document: the first definition of a label stays. */
export function addDefinitions(into: MarkdownDefinitions, more: MarkdownDefinitions): void {
  for (const [label, target] of Object.entries(more.references)) {
    if (!(label in into.references)) into.references[label] = target;
  }
  for (const label of more.footnotes) if (!into.footnotes.includes(label)) into.footnotes.push(label);
}

/** Whether reading with `a` and with `b` resolves every reference and footnote alike. */
export function sameDefinitions(a: MarkdownDefinitions, b: MarkdownDefinitions): boolean {
  const labels = Object.keys(a.references);
  if (labels.length !== Object.keys(b.references).length) return false;
  for (const label of labels) {
    const x = a.references[label];
    const y = b.references[label];
    if (!y || x.href !== y.href || x.title !== y.title) return false;
  }
  const footnotes = new Set(a.footnotes);
  return footnotes.size === new Set(b.footnotes).size && b.footnotes.every((label) => footnotes.has(label));
}

/** An env for reading inline content with `definitions`, as markdown-it's own after reading every block. */
export function inlineEnv(definitions: MarkdownDefinitions): Record<string, unknown> {
  const env: Record<string, unknown> = {};
  if (Object.keys(definitions.references).length) env.references = { ...definitions.references };
  if (definitions.footnotes.length) {
    env.footnotes = { refs: Object.fromEntries(definitions.footnotes.map((label) => [`:${label}`, -1])), list: [] };
  }
  return env;
}
