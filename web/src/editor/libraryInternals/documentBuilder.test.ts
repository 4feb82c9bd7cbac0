import { DOMParser, type Mark } from '@tiptap/pm/model';
import { describe, expect, test } from 'vitest';
import { schema } from '../test/builder';
import { DocumentBuilder } from './documentBuilder';

/** Elements read as nodes, as marks, and as leaves; any other element is a wrapper. */
const nodes: Record<string, [string, Record<string, unknown> | null]> = {
  P: ['paragraph', null],
  UL: ['bulletList', null],
  OL: ['orderedList', null],
  LI: ['listItem', null],
  BLOCKQUOTE: ['blockquote', null],
  H1: ['heading', { level: 1 }],
};
const marks: Record<string, string> = { EM: 'italic', STRONG: 'bold' };
const leaves: Record<string, string> = { HR: 'horizontalRule', BR: 'hardBreak' };

/** What the port builds, driven element by element as the token reader drives it. */
function built(html: string) {
  const builder = new DocumentBuilder(schema);
  const walk = (parent: Node, active: readonly Mark[]) => {
    for (const child of parent.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        builder.text(child.textContent!, active);
        continue;
      }
      const el = child as Element;
      if (marks[el.tagName]) walk(el, schema.marks[marks[el.tagName]].create().addToSet(active));
      else if (leaves[el.tagName]) builder.leaf(schema.nodes[leaves[el.tagName]].create(), active);
      else if (nodes[el.tagName]) {
        const [type, attrs] = nodes[el.tagName];
        const opened = builder.open(schema.nodes[type], attrs, active);
        walk(el, active);
        builder.close(opened);
      } else {
        const top = builder.openWrapper();
        walk(el, active);
        builder.closeWrapper(top);
      }
    }
  };
  walk(new window.DOMParser().parseFromString(html, 'text/html').body, []);
  return builder.finish().toJSON();
}

/** What prosemirror-model's own DOM parser builds from the same elements. */
function library(html: string) {
  const body = new window.DOMParser().parseFromString(html, 'text/html').body;
  return DOMParser.fromSchema(schema).parse(body, { preserveWhitespace: true }).toJSON();
}

// Each case is content that does not fit where it stands; the port fits it as the library does.
describe('content fitting as in prosemirror-model', () => {
  test.each([
    ['text at the top goes into a paragraph', 'plain'],
    ['a tight list item gets its paragraph', '<ul><li>one</li><li>two</li></ul>'],
    ['a list item outside a list gets a list', '<li>alone</li>'],
    ['quoted text gets its paragraph', '<blockquote>quoted</blockquote>'],
    ['a list inside a paragraph ends the paragraph', '<p>a<ul><li>b</li></ul>c</p>'],
    ['a rule inside a paragraph splits it', '<p>a<hr>b</p>'],
    ['an empty list gets its required item', '<ul></ul>'],
    ['an empty quotation gets its required block', '<blockquote></blockquote>'],
    ['marks across blocks stay on their text', '<p><em>a <strong>b</strong></em> c</p><p><strong>d</strong></p>'],
    ['a break in a heading stays', '<h1>a<br>b</h1>'],
    ['a wrapper element leaves its blocks in place', '<div><p>a</p>b</div><p>c</p>'],
    ['white space alone between blocks is dropped', '<p>a</p>   <p>b</p>'],
  ])('%s', (_name, html) => {
    expect(built(html)).toEqual(library(html));
  });
});
