// Around every commit React saves the selection of the focused element and puts it back, when
// that element is a text field or reports `contentEditable` "true": for an editable element it
// counts the characters of every text node inside it. In the editor that is every node of the
// document, whether laid out or not: 170 ms at 10 MB for each commit the window makes while the
// editor has the keyboard (the save status changing, a tab closing). ProseMirror keeps its own
// selection and React never changes the DOM inside the editor, so the editor's element reports
// "plaintext-only" in place of "true": still an editing host to anyone asking, but not one React
// walks. The attribute, what the webview goes by, stays as ProseMirror sets it.

const native = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'contentEditable');

/** Keeps React's selection save and restore out of the editable element `dom` (see above). */
export function keepOutOfReactSelectionWalk(dom: HTMLElement): void {
  if (Object.prototype.hasOwnProperty.call(dom, 'contentEditable')) return;
  const read = (el: HTMLElement): string => (native?.get ? native.get.call(el) : (el.getAttribute('contenteditable') ?? 'inherit'));
  Object.defineProperty(dom, 'contentEditable', {
    configurable: true,
    get(this: HTMLElement) {
      const value = read(this);
      return value === 'true' ? 'plaintext-only' : value;
    },
    set(this: HTMLElement, value: string) {
      if (native?.set) native.set.call(this, value);
      else this.setAttribute('contenteditable', value);
    },
  });
}
