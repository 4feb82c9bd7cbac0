import type { Editor } from '@tiptap/core';
import { useEffect, useState } from 'react';
import { spellAddWord, spellIgnoreWord, spellSuggestions } from '../../foundation/ipc';
import { markWordCorrect, misspelledWordAt } from './spellcheckExtension';

/** The most suggestions the context menu offers. */
export const maxSuggestions = 5;
export const dictionaryUpdateFailedText = "Couldn't update the dictionary.";

/** The host's suggestions for `word` (empty for null, until they come, or when asking fails). */
export function useSpellSuggestions(word: string | null): string[] {
  const [answer, setAnswer] = useState<{ word: string; suggestions: string[] } | null>(null);
  useEffect(() => {
    if (word === null) return;
    let current = true;
    spellSuggestions(word).then(
      (suggestions) => {
        if (current) setAnswer({ word, suggestions: Array.isArray(suggestions) ? suggestions : [] });
      },
      () => {},
    );
    return () => {
      current = false;
    };
  }, [word]);
  return word !== null && answer?.word === word ? answer.suggestions : [];
}

/** One entry of the spelling part of the editor's context menu. */
export type SpellingMenuEntry = { kind: 'item'; label: string; run: () => void } | { kind: 'separator' };

/**
 * The spelling entries for the misspelled word at `pos` (none when there is no such word): up
 * to five suggestions, "Add to Dictionary" and "Ignore", each followed by a separator as the
 * menu shows them.
 */
export function spellingMenuEntries(
  editor: Editor,
  pos: number,
  suggestions: readonly string[],
  onError: (message: string) => void,
): SpellingMenuEntry[] {
  const target = misspelledWordAt(editor.state, pos);
  if (!target) return [];
  const entries: SpellingMenuEntry[] = [];
  for (const suggestion of suggestions.slice(0, maxSuggestions)) {
    entries.push({ kind: 'item', label: suggestion, run: () => replaceWord(editor, target, suggestion) });
  }
  if (entries.length) entries.push({ kind: 'separator' });
  const update = (call: (word: string) => Promise<unknown>) => () =>
    void call(target.word).then(
      () => markWordCorrect(target.word),
      () => onError(dictionaryUpdateFailedText),
    );
  entries.push({ kind: 'item', label: 'Add to Dictionary', run: update(spellAddWord) });
  entries.push({ kind: 'item', label: 'Ignore', run: update(spellIgnoreWord) });
  entries.push({ kind: 'separator' });
  return entries;
}

/** Puts `text` in place of the word, if the document still holds it there. */
export function replaceWord(editor: Editor, target: { word: string; from: number; to: number }, text: string): void {
  if (editor.isDestroyed) return;
  const { doc } = editor.state;
  if (target.to > doc.content.size || doc.textBetween(target.from, target.to) !== target.word) return;
  editor.chain().focus().insertContentAt({ from: target.from, to: target.to }, text).run();
}
