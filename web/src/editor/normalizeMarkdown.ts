import { writeMarkdownByBlocks } from './markdown/blockMarkdown';
import { markerFreeDocument } from './syntaxMarkers/stripSyntaxMarkers';
import { createStandaloneReader } from './standaloneReader';

let reader: ReturnType<typeof createStandaloneReader> | null = null;

/**
 * The Markdown that opening `markdown` and saving it again would write: read with the editor's
 * reader (highlighting off) and written back as a save writes it.
 */
export function normalizeMarkdown(markdown: string): string {
  reader ??= createStandaloneReader();
  return writeMarkdownByBlocks(markerFreeDocument(reader.read(markdown)));
}
