// Links typed as plain addresses become links once a space follows them. This is the link
// library's own autolink plugin (MIT licence) with one change: it works from the transactions'
// own steps and maps. The library's plugin compares the old and new documents and applies every
// step again to a copy of the old document, both of which grow with the document's top-level
// blocks; here only the changed ranges are looked at.
import type { NodeWithPos, Range } from '@tiptap/core'
import { findChildrenInRange, getChangedRanges, getMarksBetween } from '@tiptap/core'
import { isHistoryTransaction } from '@tiptap/pm/history'
import type { MarkType, Node as ProseMirrorNode } from '@tiptap/pm/model'
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state'
import { Mapping, ReplaceStep, type Transform } from '@tiptap/pm/transform'
import type { MultiToken } from 'linkifyjs'
import { tokenize } from 'linkifyjs'
import { linkBeforeTagText } from './addressBeforeTagText'

// From DOMPurify, as the library has it.
const UNICODE_WHITESPACE_PATTERN = '[\u0000-\u0020\u00A0\u1680\u180E\u2000-\u2029\u205F\u3000]'
const UNICODE_WHITESPACE_REGEX = new RegExp(UNICODE_WHITESPACE_PATTERN)
const UNICODE_WHITESPACE_REGEX_END = new RegExp(`${UNICODE_WHITESPACE_PATTERN}$`)
const UNICODE_WHITESPACE_REGEX_TRAILING = new RegExp(`${UNICODE_WHITESPACE_PATTERN}+$`)

/** The steps and maps of a run of transactions, as the library's combined transform would give them. */
export function stepsOf(transactions: readonly Transaction[]): Pick<Transform, 'steps' | 'mapping'> {
  return {
    steps: transactions.flatMap(tr => tr.steps),
    mapping: new Mapping(transactions.flatMap(tr => tr.mapping.maps)),
  }
}

/**
 * Check if the provided tokens form a valid link structure, which can either be a single link token
 * or a link token surrounded by parentheses or square brackets.
 *
 * This ensures that only complete and valid text is hyperlinked, preventing cases where a valid
 * top-level domain (TLD) is immediately followed by an invalid character, like a number. For
 * example, with the `find` method from Linkify, entering `example.com1` would result in
 * `example.com` being linked and the trailing `1` left as plain text. By using the `tokenize`
 * method, we can perform more comprehensive validation on the input text.
 */
function isValidLinkStructure(tokens: Array<ReturnType<MultiToken['toObject']>>) {
  if (tokens.length === 1) {
    return tokens[0].isLink
  }

  if (tokens.length === 3 && tokens[1].isLink) {
    return ['()', '[]'].includes(tokens[0].value + tokens[2].value)
  }

  return false
}

/**
 * The textblock that holds all of `from`–`to` in `doc`, found from one looked-up position (the
 * library's helpers walk the document from its start for each question, which a long document
 * pays at every key; a look-up is kept per document, so the plugins asking for the same place
 * pay once), or null when the range is not inside one textblock.
 */
function textblockAround(doc: ProseMirrorNode, from: number, to: number): { node: ProseMirrorNode; pos: number; start: number } | null {
  const $to = doc.resolve(to)
  return $to.parent.isTextblock && from >= $to.start() ? { node: $to.parent, pos: $to.before(), start: $to.start() } : null
}

/** `doc.textBetween`, read from the textblock around the range when there is one. */
function textIn(doc: ProseMirrorNode, from: number, to: number, blockSeparator?: string, leafText?: string): string {
  const around = textblockAround(doc, from, to)
  return around
    ? around.node.textBetween(from - around.start, to - around.start, blockSeparator, leafText)
    : doc.textBetween(from, to, blockSeparator, leafText)
}

function unlinkTrailingWhitespace(tr: Transaction, range: Range, type: MarkType) {
  const rangeEnd = tr.doc.resolve(range.to)

  if (!rangeEnd.nodeBefore?.isText) {
    return
  }

  // Keep inline atoms from being mistaken for whitespace.
  const insertedText = textIn(tr.doc, range.from, range.to, '\uFFFC', '\uFFFC')
  const trailingWhitespace = insertedText.match(UNICODE_WHITESPACE_REGEX_TRAILING)?.[0]

  if (!trailingWhitespace) {
    return
  }

  const whitespaceFrom = range.to - trailingWhitespace.length
  const linkMarks = getMarksBetween(whitespaceFrom, range.to, tr.doc).filter(
    item => item.mark.type === type,
  )

  if (!linkMarks.length) {
    return
  }

  const { nodeAfter } = rangeEnd
  const linkContinues = !!nodeAfter && linkMarks.some(item => item.mark.isInSet(nodeAfter.marks))

  if (linkContinues) {
    return
  }

  const storedMarks = tr.storedMarks
  tr.removeMark(whitespaceFrom, range.to, type)
  tr.setStoredMarks(storedMarks)

  if (tr.selection.empty && tr.selection.from === range.to) {
    tr.removeStoredMark(type)
  }
}

type AutolinkOptions = {
  type: MarkType
  defaultProtocol: string
  validate: (url: string) => boolean
  shouldAutoLink: (url: string) => boolean
}

/**
 * This plugin allows you to automatically add links to your editor.
 * @param options The plugin options
 * @returns The plugin instance
 */
export function autolink(options: AutolinkOptions): Plugin {
  return new Plugin({
    key: new PluginKey('autolink'),
    appendTransaction: (transactions, oldState, newState) => {
      /**
       * Does the transaction change the document?
       */
      const docChanges =
        transactions.some(transaction => transaction.docChanged) && oldState.doc !== newState.doc

      /**
       * Prevent autolink if the transaction is not a document change or if the transaction has the meta `preventAutolink`.
       */
      const preventAutolink = transactions.some(transaction =>
        transaction.getMeta('preventAutolink'),
      )

      /**
       * Prevent autolink if the transaction is not a document change
       * or if the transaction has the meta `preventAutolink`.
       */
      if (!docChanges || preventAutolink) {
        return
      }

      const { tr } = newState
      const transform = stepsOf(transactions)
      if (!transactions.some(isHistoryTransaction)) {
        const insertedRanges: Range[] = []

        transform.steps.forEach((step, index) => {
          if (!(step instanceof ReplaceStep) || !step.slice.size) {
            return
          }

          const mapping = transform.mapping.slice(index + 1)
          const from = mapping.map(step.from, 1)
          const to = mapping.map(step.from + step.slice.size, -1)

          if (from < to) {
            insertedRanges.push({ from, to })
          }
        })

        // Unlink later spaces before checking whether earlier spaces end a link.
        insertedRanges.sort((left, right) => right.to - left.to)
        insertedRanges.forEach(range => unlinkTrailingWhitespace(tr, range, options.type))
      }

      const changes = getChangedRanges(transform as Transform)

      changes.forEach(({ newRange }) => {
        // Now let’s see if we can add new links.
        const around = textblockAround(newState.doc, newRange.from, newRange.to)
        const nodesInChangedRanges = around
          ? [{ node: around.node, pos: around.pos }]
          : findChildrenInRange(newState.doc, newRange, node => node.isTextblock)

        let textBlock: NodeWithPos | undefined
        let textBeforeWhitespace: string | undefined

        if (nodesInChangedRanges.length > 1) {
          // Grab the first node within the changed ranges (ex. the first of two paragraphs when hitting enter).
          textBlock = nodesInChangedRanges[0]
          textBeforeWhitespace = newState.doc.textBetween(
            textBlock.pos,
            textBlock.pos + textBlock.node.nodeSize,
            undefined,
            ' ',
          )
        } else if (nodesInChangedRanges.length) {
          const endText = textIn(newState.doc, newRange.from, newRange.to, ' ', ' ')
          if (!UNICODE_WHITESPACE_REGEX_END.test(endText)) {
            return
          }

          textBlock = nodesInChangedRanges[0]
          textBeforeWhitespace = around
            ? around.node.textBetween(0, newRange.to - around.start, undefined, ' ')
            : newState.doc.textBetween(textBlock.pos, newRange.to, undefined, ' ')
        }

        if (textBlock && textBeforeWhitespace) {
          const wordsBeforeWhitespace = textBeforeWhitespace
            .split(UNICODE_WHITESPACE_REGEX)
            .filter(Boolean)

          if (wordsBeforeWhitespace.length <= 0) {
            return false
          }

          const lastWordBeforeSpace = wordsBeforeWhitespace[wordsBeforeWhitespace.length - 1]
          const lastWordAndBlockOffset =
            textBlock.pos + textBeforeWhitespace.lastIndexOf(lastWordBeforeSpace)

          if (!lastWordBeforeSpace) {
            return false
          }

          const linksBeforeSpace = tokenize(lastWordBeforeSpace).map(t =>
            t.toObject(options.defaultProtocol),
          )

          if (!isValidLinkStructure(linksBeforeSpace)) {
            return false
          }

          linksBeforeSpace
            .filter(link => link.isLink)
            // An address never runs on into tag text typed after it.
            .map(link => linkBeforeTagText(link, lastWordBeforeSpace, options.defaultProtocol))
            .filter(link => link !== null)
            // Calculate link position.
            .map(link => ({
              ...link,
              from: lastWordAndBlockOffset + link.start + 1,
              to: lastWordAndBlockOffset + link.end + 1,
            }))
            // ignore link inside code mark
            .filter(link => {
              if (!newState.schema.marks.code) {
                return true
              }

              return !newState.doc.rangeHasMark(link.from, link.to, newState.schema.marks.code)
            })
            // validate link
            .filter(link => options.validate(link.value))
            // check whether should autolink
            .filter(link => options.shouldAutoLink(link.value))
            // Add link mark.
            .forEach(link => {
              if (
                getMarksBetween(link.from, link.to, newState.doc).some(
                  item => item.mark.type === options.type,
                )
              ) {
                return
              }

              tr.addMark(
                link.from,
                link.to,
                options.type.create({
                  href: link.href,
                }),
              )
            })
        }
      })

      if (!tr.steps.length) {
        return
      }

      return tr
    },
  })
}
