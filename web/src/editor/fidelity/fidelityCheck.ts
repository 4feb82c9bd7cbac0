import { firstDifference, lost, visibleReading } from './visibleReading';

// The check a Markdown document must pass when it is opened and saved: the
// editor reads and writes it without failing and in good time, what it saves
// it saves again unchanged, and a reader of the saved text sees what the
// original showed.

/** What went wrong, most harmful first. */
export const FINDING_KINDS = ['crash', 'slow', 'lostWords', 'lostLinks', 'lostImages', 'lostFootnotes', 'lostDefinitions', 'changed', 'notFixed'] as const;
export type FindingKind = (typeof FINDING_KINDS)[number];

export interface Finding {
  kind: FindingKind;
  detail: string;
}

/** Opening `markdown` and saving it: the text the editor writes. */
export type Save = (markdown: string) => string;

/** Longer than this for two saves of a small document is a hang, not a slow machine. */
export const TIME_BOUND_MS = 2000;

/** The most harmful finding for `markdown`, or null when opening and saving it twice changes nothing a reader sees. */
export function checkFidelity(markdown: string, save: Save, timeBoundMs = TIME_BOUND_MS): Finding | null {
  let once: string;
  let twice: string;
  const start = performance.now();
  try {
    once = save(markdown);
    twice = save(once);
  } catch (error) {
    return { kind: 'crash', detail: String((error as Error)?.stack ?? error).split('\n').slice(0, 3).join(' | ') };
  }
  const ms = performance.now() - start;
  if (ms > timeBoundMs) return { kind: 'slow', detail: `${ms.toFixed(0)} ms` };
  const before = visibleReading(markdown);
  const after = visibleReading(once);
  const words = lost(before.words, after.words);
  if (words.length) return { kind: 'lostWords', detail: words.slice(0, 10).join(' ') };
  const links = lost(before.links, after.links);
  if (links.length) return { kind: 'lostLinks', detail: links.slice(0, 5).join(' ') };
  const images = lost(before.images, after.images);
  if (images.length) return { kind: 'lostImages', detail: images.slice(0, 5).join(' ') };
  const footnotes = lost(before.footnotes, after.footnotes);
  if (footnotes.length) return { kind: 'lostFootnotes', detail: footnotes.slice(0, 5).join(' ') };
  // A definition no link uses must stay; one a link uses is written inline with the link.
  const definitions = lost(before.unusedDefinitions, after.definitions);
  if (definitions.length) return { kind: 'lostDefinitions', detail: definitions.slice(0, 5).join(' ') };
  const difference = firstDifference(before.blocks, after.blocks);
  if (difference) return { kind: 'changed', detail: difference };
  if (twice !== once) return { kind: 'notFixed', detail: `once: ${JSON.stringify(once).slice(0, 300)}\n    twice: ${JSON.stringify(twice).slice(0, 300)}` };
  return null;
}
