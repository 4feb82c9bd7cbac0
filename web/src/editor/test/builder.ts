import { Editor, getSchema } from '@tiptap/core';
import type { Mark, Node as PMNode, Schema } from '@tiptap/pm/model';
import { createEditorExtensions, pasteRuleExtensions } from '../createEditorExtensions';

/** The editor's schema. */
export const schema: Schema = getSchema(createEditorExtensions({ highlight: false }));

/** A built node, with the positions tagged "<name>" in its text. */
export type Tagged = PMNode & { tag: Record<string, number> };
type Child = string | PMNode | Child[];
type Attrs = Record<string, unknown>;

interface Flat {
  nodes: PMNode[];
  tags: Record<string, number>;
}

function flatten(children: Child[], marks: readonly Mark[], offset: number): Flat {
  const nodes: PMNode[] = [];
  const tags: Record<string, number> = {};
  let pos = offset;
  const visit = (child: Child) => {
    if (Array.isArray(child)) return child.forEach(visit);
    if (typeof child === 'string') {
      const re = /<(\w+)>/g;
      let last = 0;
      let m: RegExpExecArray | null;
      let text = '';
      while ((m = re.exec(child))) {
        text += child.slice(last, m.index);
        tags[m[1]] = pos + text.length;
        last = m.index + m[0].length;
      }
      text += child.slice(last);
      if (text) {
        nodes.push(schema.text(text, marks));
        pos += text.length;
      }
      return;
    }
    const tagged = child as Partial<Tagged>;
    if (tagged.tag) for (const [k, v] of Object.entries(tagged.tag)) tags[k] = pos + v;
    const node = marks.length ? child.mark(marks.reduce((set, m) => m.addToSet(set), child.marks)) : child;
    nodes.push(node);
    pos += node.nodeSize;
  };
  children.forEach(visit);
  return { nodes, tags };
}

/** A builder of nodes of `type`: `p("text<a>")`, or with attributes `h(2)("x")`. */
export function block(type: string, attrs: Attrs = {}) {
  return (...children: Child[]): Tagged => {
    const { nodes, tags } = flatten(children, [], 1);
    const node = schema.nodes[type].createChecked(attrs, nodes) as Tagged;
    node.tag = tags;
    return node;
  };
}

/** A builder of marked content: `strong("x")`. */
export function mark(type: string, attrs: Attrs = {}) {
  return (...children: Child[]): PMNode[] & { tag?: Record<string, number> } => {
    const { nodes } = flatten(children, [schema.marks[type].create(attrs)], 0);
    return nodes;
  };
}

/** An inline leaf: `leaf("image", {src: "a.png"})`. */
export function leaf(type: string, attrs: Attrs = {}): PMNode {
  return schema.nodes[type].create(attrs);
}

export const doc = (...children: Child[]): Tagged => {
  const { nodes, tags } = flatten(children, [], 0);
  const node = schema.nodes.doc.createChecked({}, nodes) as Tagged;
  node.tag = tags;
  return node;
};
export const p = block('paragraph');
export const h = (level: number) => block('heading', { level });
export const blockquote = block('blockquote');
export const ul = block('bulletList');
export const ol = (attrs: Attrs = {}) => block('orderedList', attrs);
export const li = block('listItem');
export const table = block('table');
export const tr = block('tableRow');
export const th = (attrs: Attrs = {}) => block('tableHeader', attrs);
export const td = (attrs: Attrs = {}) => block('tableCell', attrs);
export const pre = (language: string | null = null) => block('codeBlock', { language });
export const strong = mark('bold');
export const em = mark('italic');
export const code = mark('code');
export const link = (href: string, title: string | null = null) => mark('link', { href, title });
export const marker = (forMark: string) => mark('syntaxMarker', { for: forMark });
export const br = () => leaf('hardBreak');

/** An editor over the editor's extensions holding `content` (a document or Markdown). */
export function editorWith(content: PMNode | string): Editor {
  const editor = new Editor({
    extensions: createEditorExtensions({ highlight: false }),
    enablePasteRules: pasteRuleExtensions,
    content: typeof content === 'string' ? content : content.toJSON(),
  });
  return editor;
}
