import type { Node as PMNode } from '@tiptap/pm/model';
import { defaultMarkdownSerializer, MarkdownSerializer } from 'prosemirror-markdown';
import { describe, expect, test } from 'vitest';
import { writeMarkdown } from '../markdown/markdownWriter';
import { code, doc, em, link, p, strong } from '../test/builder';

// The writer's mark loop (MarkdownWriterState: marks opened and closed as they change along the
// inline content, mixable marks reordered, whitespace moved out of delimiters) is a fork of
// prosemirror-markdown's, made to run in linear time. Where the two agree they must go on
// agreeing: a case here that fails after an upgrade shows a change the fork should follow.
const library = new MarkdownSerializer(
  {
    doc: (state, node) => state.renderContent(node),
    paragraph: (state, node) => {
      state.renderInline(node);
      state.closeBlock(node);
    },
    text: (state, node) => state.text(node.text!),
  },
  {
    italic: { open: '*', close: '*', mixable: true, expelEnclosingWhitespace: true },
    bold: { open: '**', close: '**', mixable: true, expelEnclosingWhitespace: true },
    code: defaultMarkdownSerializer.marks.code,
    link: { ...defaultMarkdownSerializer.marks.link, mixable: true },
  },
);

describe("the writer's mark loop agrees with prosemirror-markdown's", () => {
  test.each<[string, PMNode]>([
    ['one mark', doc(p('a ', em('b'), ' c'))],
    ['nested marks', doc(p(strong('a ', em('b')), ' c'))],
    ['marks that end together', doc(p(em(strong('a')), ' b'))],
    ['mixable marks keep the one open first outside', doc(p(em('a ', strong('b')), strong(' c')))],
    ['whitespace at the edges goes outside the delimiters', doc(p('a', em(' b '), 'c'))],
    ['code with backticks in it', doc(p(code('a`b')))],
    ['a link around emphasis', doc(p(link('https://example.com')('a ', em('b'))))],
    ['emphasis across paragraphs', doc(p(em('a')), p(em('b'), ' c'))],
  ])('%s', (_name, node) => {
    expect(writeMarkdown(node)).toBe(library.serialize(node));
  });
});
