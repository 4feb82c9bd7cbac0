// Small rules of writing inline Markdown shared by the text, link and image writers.

/** Line break characters inside inline text (a "&#10;" in the source), which show as spaces. */
export const LINE_BREAK = /\r\n?|\n/g;

/** An empty destination before a title is written "<>", or the title would be read as the destination. */
export function destinationBeforeTitle(destination: string, title: string | null): string {
  return destination === '' && title ? '<>' : destination;
}
