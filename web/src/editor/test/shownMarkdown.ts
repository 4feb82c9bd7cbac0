import MarkdownIt from 'markdown-it';
import footnotePlugin from 'markdown-it-footnote';
import taskListPlugin from 'markdown-it-task-lists';

/** Stock markdown-it, as CommonMark readers see a file. */
export const commonMarkReader = new MarkdownIt({ html: true });
/** Stock markdown-it with the plugins of the dialect's extensions (task lists, footnotes). */
export const dialectReader = new MarkdownIt({ html: true }).use(footnotePlugin).use(taskListPlugin);

/**
 * What `md` shows for `markdown`, with the differences the editor's
 * deliberate choices make folded away: white space (joined paragraph lines
 * look alike), emphasis inside or beside the same emphasis (it looks the
 * same) and the paragraphs of task items (task lists are written tight).
 */
export function shownMarkdown(markdown: string, md: MarkdownIt = dialectReader): string {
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
