import { describe, expect, test } from 'vitest';
import { keepOutOfReactSelectionWalk } from './reactSelectionWalk';

// React walks the text of a focused element whose `contentEditable` reads exactly "true".
describe("the editor's element and React's selection walk", () => {
  test.each([
    ['true', 'plaintext-only'],
    ['false', 'false'],
  ])('with the attribute %s it reports %s; the attribute stays and follows the property', (attribute, reported) => {
    const dom = document.createElement('div');
    dom.setAttribute('contenteditable', attribute);
    keepOutOfReactSelectionWalk(dom);
    keepOutOfReactSelectionWalk(dom);
    expect(dom.contentEditable).toBe(reported);
    expect(dom.getAttribute('contenteditable')).toBe(attribute);
    dom.contentEditable = attribute === 'true' ? 'false' : 'true';
    expect(dom.getAttribute('contenteditable')).toBe(attribute === 'true' ? 'false' : 'true');
    expect(dom.contentEditable).toBe(attribute === 'true' ? 'false' : 'plaintext-only');
  });
});
