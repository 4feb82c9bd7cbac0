import type { EditorDocumentPort } from '../documentPort';

/** A document for an editor under test: `content`, and the hand-overs a test listens to (the rest take nothing). */
export function testDocument(content: string, handlers: Partial<Omit<EditorDocumentPort, 'content'>> = {}): EditorDocumentPort {
  return {
    content,
    changed: () => {},
    pending: () => {},
    edited: () => {},
    normalized: () => {},
    loading: () => {},
    orphaned: () => false,
    setFlush: () => {},
    ...handlers,
  };
}
