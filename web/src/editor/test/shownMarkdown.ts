import type MarkdownIt from 'markdown-it';

/**
 * What a reader sees of `markdown` rendered by `md`: white space folded
 * (joined paragraph lines look alike), emphasis inside or beside the same
 * emphasis joined (it looks the same) and the paragraphs of task items shown
 * bare (task lists are written tight).
 */
export function shownMarkdown(md: MarkdownIt, markdown: string): string {
  const body = new DOMParser().parseFromString(md.render(markdown), 'text/html').body;
  for (const tag of ['em', 'strong']) {
    for (const inner of [...body.querySelectorAll(`${tag} ${tag}`)]) inner.replaceWith(...inner.childNodes);
  }
  for (const paragraph of [...body.querySelectorAll('li.task-list-item > p')]) paragraph.replaceWith(...paragraph.childNodes);
  return body.innerHTML
    .replace(/\s+/g, ' ')
    .replace(/ ?(<\/?(?:p|li|ul|ol|blockquote|h\d|pre|hr|table|thead|tbody|tr|th|td)\b[^>]*>) ?/g, '$1')
    .replace(/<\/(em|strong)>( ?)<\1>/g, '$2')
    .replace(/>\s+</g, '><')
    .trim();
}
