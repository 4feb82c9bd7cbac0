import type { AnyExtension } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import { codeLanguageRegistry, codeLanguages, loadCodeLanguages } from './extensions/codeLanguages';
import { ClearDocumentCheck } from './extensions/clearDocumentCheck';
import { CodeBlockNode } from './extensions/codeBlockNode';
import { EmptyDocumentPlaceholder } from './extensions/emptyDocumentPlaceholder';
import { TableCellNode, TableHeaderNode, TableNode, TableRowNode } from './extensions/tableNodes';
import { JoinedLists } from './extensions/joinedLists';
import { TaskItemNode, TaskListNode, TightTaskList } from './extensions/taskListNodes';
import { Frontmatter } from './frontmatter/frontmatter';
import { ImageNode } from './image/imageNode';
import { ListItemBackspace } from './lists/listItemBackspace';
import { EditorLinkMark } from './links/editorLinkMark';
import { ListShortcuts } from './lists/toggleListSplittingLines';
import { CodeMark } from './markdown/codeMark';
import { MarkdownExtension } from './markdown/markdownExtension';
import { SoftBreak } from './markdown/softBreak';
import { FocusMode } from './modes/focusMode';
import { PairedAutoInsertion } from './pairedInsertion/pairedAutoInsertion';
import { TextNode } from './markdown/textNode';
import { FootnoteDefinition, FootnoteReference } from './nodes/footnotes';
import { OversizedBlock } from './nodes/oversizedBlock';
import { ListItemNode } from './nodes/listItem';
import { Wikilink } from './nodes/wikilink';
import { RawHtmlBlock, RawHtmlInline } from './rawHtml/rawHtml';
import { LinkDefinition } from './nodes/linkDefinition';
import { Search } from './search/searchExtension';
import { Spellcheck } from './spelling/spellcheckExtension';
import { SyntaxMarker } from './syntaxMarkers/syntaxMarker';
import { SyntaxMarkerClipboard } from './syntaxMarkerClipboard';
import { markerFreeHistory, markerFreeRedo, markerFreeUndo } from './syntaxReveal/markerFreeHistory';
import { SyntaxReveal } from './syntaxReveal/syntaxReveal';

export interface EditorExtensionOptions {
  placeholder?: string | null;
  documentPath?: string | null;
  /** Code highlighting; on unless exactly false. */
  highlight?: boolean;
}

/** The placeholder shown in an empty editor unless another is given. */
export const DEFAULT_PLACEHOLDER = 'Start writing…';

/**
 * Members whose own keys would take a combination the window's keyboard table gives another
 * action (Ctrl+Shift+S is Save As, not strike-through) or none (Ctrl+Alt+1, Ctrl+Shift+B).
 */
const keylessMembers = new Set(['strike', 'heading', 'blockquote']);

/**
 * The starter kit with our link and code marks and list item in the library's place, and an undo
 * history kept over the text without the syntax markers shown around the caret.
 */
const EditorStarterKit = StarterKit.extend({
  addExtensions() {
    const members = this.parent?.() ?? [];
    return members.map((member) => {
      if (member.name === 'link') return EditorLinkMark.configure(this.options.link || {});
      if (member.name === 'code') return CodeMark.configure(this.options.code || {});
      if (member.name === 'listItem') return ListItemNode.configure(this.options.listItem || {});
      if (keylessMembers.has(member.name)) return member.extend({ addKeyboardShortcuts: () => ({}) });
      if (member.name === 'undoRedo') {
        return member.extend({
          addCommands() {
            return {
              undo: () => ({ state, dispatch }) => markerFreeUndo(state, dispatch),
              redo: () => ({ state, dispatch }) => markerFreeRedo(state, dispatch),
            };
          },
          addProseMirrorPlugins() {
            return (this.parent?.() ?? []).map(markerFreeHistory);
          },
        });
      }
      return member;
    });
  },
});

/**
 * The extensions whose paste rules run. Pasted text is taken as text: the Markdown look of
 * "**a**" stays asterisks; only addresses become links, as they do while typing.
 */
export const pasteRuleExtensions: string[] = ['link'];

/** The editor's extensions, in order. */
export function createEditorExtensions(options: EditorExtensionOptions | null = {}): AnyExtension[] {
  const { placeholder, documentPath, highlight } = options ?? {};
  return [
    EditorStarterKit.configure({
      codeBlock: false,
      text: false,
      underline: false,
      link: { openOnClick: false, autolink: true, linkOnPaste: true },
    }),
    EmptyDocumentPlaceholder.configure({ placeholder: placeholder ?? DEFAULT_PLACEHOLDER }),
    ImageNode.configure({ documentPath: documentPath ?? null }),
    TaskListNode,
    TaskItemNode,
    TightTaskList,
    JoinedLists,
    TableNode,
    TableRowNode,
    TableHeaderNode,
    TableCellNode,
    highlight === false
      ? CodeBlockNode.configure({ lowlight: codeLanguageRegistry(() => null) })
      : CodeBlockNode.configure({ lowlight: codeLanguages, loadLanguages: loadCodeLanguages }),
    Search,
    PairedAutoInsertion,
    FootnoteReference,
    FootnoteDefinition,
    Wikilink,
    Frontmatter,
    TextNode,
    RawHtmlBlock,
    RawHtmlInline,
    OversizedBlock,
    LinkDefinition,
    SoftBreak,
    ListItemBackspace,
    ListShortcuts,
    SyntaxMarker,
    SyntaxMarkerClipboard,
    SyntaxReveal,
    Spellcheck,
    FocusMode,
    MarkdownExtension,
    ClearDocumentCheck,
  ];
}
