import { writeMarkdown } from '../markdown/markdownWriter';
import { createStandaloneReader } from '../standaloneReader';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';

/**
 * Opening and saving Markdown as the editor does (its reader and writer over
 * the marker-free document), with one reader kept for every call: what
 * normalizeMarkdown gives, without making an editor per document.
 */
export function createMarkdownSaver(): { save(markdown: string): string } {
  const reader = createStandaloneReader();
  return { save: (markdown) => writeMarkdown(markerFreeDocument(reader.read(markdown))) };
}
