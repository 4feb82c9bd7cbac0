// What the formatted editor needs of the document it shows: the text it starts from and where it
// hands its edits. The tab's document model implements it (`DocumentModel.editorPort`); tests
// hand the editor a plain object (`test/testDocument.ts`).

/**
 * The document of one editor. An edit reaches it in two steps: at once the editor reports that
 * the text changed (`pending`, then `edited` at every key), and after a pause in typing it hands
 * over the Markdown (`changed`). Whoever reads the text before then makes the editor hand it over
 * at once, through the function the editor gives `setFlush`.
 */
export interface EditorDocumentPort {
  /** The Markdown the editor starts from. */
  readonly content: string;
  /** The Markdown of the document after the user's change. */
  changed(markdown: string): void;
  /** A change whose Markdown comes later, through `changed`. */
  pending(): void;
  /** Every change the user made, whether its Markdown was handed over yet or not. */
  edited(): void;
  /**
   * The Markdown of the document as first shown (its normal form), written out when the page is
   * idle after the first paint, or at once through the flush.
   */
  normalized(markdown: string): void;
  /**
   * Whether some of a long document is still to come (true at once for a text read a slice at a
   * time, false once it is all in). Its Markdown is not handed out before.
   */
  loading(loading: boolean): void;
  /**
   * Whether the document no longer takes this editor's changes (its tab is gone, or holds a newer
   * load): an editor going then writes nothing out.
   */
  orphaned(): boolean;
  /** Receives the function that writes a pending change out at once (null when the editor goes). */
  setFlush(flush: (() => void) | null): void;
}
