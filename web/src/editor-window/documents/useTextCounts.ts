// The word, character and line counts of a document, following its text: after a change only the
// stretch that changed is counted again.

import { useMemo, useRef, useSyncExternalStore } from 'react';
import { countText, emptyCounts, recountText, type TextCounts } from './countText';
import type { DocumentModel } from './documentModel';

const noSubscription = () => () => {};

export function useTextCounts(model: DocumentModel | null): TextCounts {
  const content = useSyncExternalStore(model?.subscribe ?? noSubscription, () => model?.getState().doc.content ?? null);
  const last = useRef<{ text: string; counts: TextCounts } | null>(null);
  return useMemo(() => {
    if (content === null) return emptyCounts;
    const before = last.current;
    const counts = before ? recountText(before.text, before.counts, content) : countText(content);
    last.current = { text: content, counts };
    return counts;
  }, [content]);
}
