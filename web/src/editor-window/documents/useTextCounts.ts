// The word, character and line counts of a document, following its text.

import { useMemo, useSyncExternalStore } from 'react';
import { countText, emptyCounts, type TextCounts } from './countText';
import type { DocumentModel } from './documentModel';

const noSubscription = () => () => {};

export function useTextCounts(model: DocumentModel | null): TextCounts {
  const content = useSyncExternalStore(model?.subscribe ?? noSubscription, () => model?.getState().doc.content ?? null);
  return useMemo(() => (content === null ? emptyCounts : countText(content)), [content]);
}
