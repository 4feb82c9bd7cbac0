import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { describe, expect, test } from 'vitest';
import { forTopLevelBlocksBetween, nodesBetweenNear } from './changedRanges';
import { editorWith } from '../test/builder';

describe('the top-level blocks between two positions', () => {
  test('are the ones the document walk visits, and so are the nodes inside them, for every pair of positions', () => {
    const editor = editorWith('# Title\n\n- one\n- two\n\n> quoted\n\n---\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nlast');
    const { doc } = editor.state;
    for (let from = 0; from <= doc.content.size; from++) {
      for (let to = from; to <= doc.content.size; to++) {
        const walked: [ProseMirrorNode, number][] = [];
        doc.nodesBetween(from, to, (node, pos) => {
          walked.push([node, pos]);
          return false;
        });
        const found: [ProseMirrorNode, number][] = [];
        const end = forTopLevelBlocksBetween(doc, from, to, (node, pos) => found.push([node, pos]));
        expect(found, `${from}–${to}`).toEqual(walked);
        expect(end).toBe(walked.length ? walked[walked.length - 1][1] + walked[walked.length - 1][0].nodeSize : from);
        const all: [string, number][] = [];
        doc.nodesBetween(from, to, (node, pos) => {
          all.push([node.type.name, pos]);
        });
        const near: [string, number][] = [];
        nodesBetweenNear(doc, from, to, (node, pos) => {
          near.push([node.type.name, pos]);
        });
        expect(near, `all ${from}–${to}`).toEqual(all);
      }
    }
    editor.destroy();
  });
});
